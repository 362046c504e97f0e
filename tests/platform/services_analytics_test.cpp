/*
 * Checks that analytics events are written to stderr as "analytics: name" lines, reach the
 * observers and are kept once recording has started, while the application key stays out of the
 * output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/Analytics.h"

using platform::Analytics;

TEST(Analytics, EventsReachTheLogButTheApplicationKeyNever) {
  const std::string key = "k3y-SECRET-9f8e7d";
  testing::internal::CaptureStderr();
  {
    // Lives and dies inside the capture, so anything printed on destruction is checked as well.
    Analytics analytics;
    analytics.init(key);
    EXPECT_TRUE(analytics.hasApplicationKey());
    analytics.logEvent("enter_title");
    analytics.logEvent("enter_mainmenu");
  }
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("analytics: enter_title\n"), std::string::npos) << log;
  EXPECT_NE(log.find("analytics: enter_mainmenu\n"), std::string::npos) << log;
  EXPECT_EQ(log.find(key), std::string::npos) << log;
  // Catches a key that was printed only in part.
  EXPECT_EQ(log.find("SECRET"), std::string::npos) << log;
}

TEST(Analytics, ObserversAndRecording) {
  Analytics analytics;
  analytics.init("");
  EXPECT_FALSE(analytics.hasApplicationKey());
  std::vector<std::string> trace;
  analytics.logEvent("before_recording");
  analytics.startRecording();

  // Declared first because the first observer captures it by reference; it gets its real id before
  // any observed event is logged.
  Analytics::ObserverId second = 0;
  analytics.addObserver([&](std::string_view name) {
    trace.push_back("first " + std::string(name));
    analytics.removeObserver(second);  // removing another observer mid-event skips it
  });
  second = analytics.addObserver([&](std::string_view name) { trace.push_back("second " + std::string(name)); });
  analytics.logEvent("purchase_level_bomb_3");
  analytics.logEvent("enter_ratemenu");

  EXPECT_EQ(trace, (std::vector<std::string>{"first purchase_level_bomb_3", "first enter_ratemenu"}));
  // before_recording is absent: recording doesn't reach back.
  EXPECT_EQ(analytics.recorded(), (std::vector<std::string>{"purchase_level_bomb_3", "enter_ratemenu"}));
}
