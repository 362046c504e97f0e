/*
 * Checks that the alerts and the pop-up recorder keep what they are shown and answer at the right
 * moment. Both alerts send their answers through the TestQueue's poster, so a press handler runs
 * in runFrame() and not inside show() or press(). The desktop alert answers by itself, while the
 * scripted one waits for press(). The recorder needs no queue: its listener has heard the address
 * by the time show() returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/DesktopAlert.h"
#include "platform/services/NativeModule.h"
#include "platform/services/RecordingWebPopup.h"
#include "platform/services/ScriptedAlert.h"
#include "services_test_queue.h"

using platform::AlertDef;

namespace {
AlertDef loginError() { return {.title = "Error", .message = "Your login credentials were invalid", .buttons = {"Try Again"}}; }
}  // namespace

TEST(DesktopAlert, LogsAndPressesTheFirstButtonOnTheNextFrame) {
  TestQueue queue;
  platform::DesktopAlert alert(queue.poster());
  std::vector<int> pressed;
  testing::internal::CaptureStderr();
  alert.show(loginError(), [&](int i) { pressed.push_back(i); });
  // Without buttons there is nothing to answer. The handler adds 100, so a wrongly sent press of
  // button 0 would show up as 100 beside the expected 0.
  alert.show({.title = "No buttons", .message = "nothing to press"}, [&](int i) { pressed.push_back(100 + i); });
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Error: Your login credentials were invalid"), std::string::npos) << log;
  EXPECT_TRUE(pressed.empty()) << "never answered inside show()";
  queue.runFrame();
  // The second frame would bring out a late or repeated answer; exactly one is expected.
  queue.runFrame();
  EXPECT_EQ(pressed, std::vector<int>{0});
}

TEST(ScriptedAlert, PressAnswersTheOldestOpenAlertThroughThePoster) {
  TestQueue queue;
  platform::ScriptedAlert alert(queue.poster());
  std::vector<std::string> pressed;
  EXPECT_FALSE(alert.press(0)) << "no alert open";

  alert.show(loginError(), [&](int i) { pressed.push_back("login " + std::to_string(i)); });
  alert.show({.title = "Two", .message = "", .buttons = {"Yes", "No"}},
             [&](int i) { pressed.push_back("two " + std::to_string(i)); });
  EXPECT_EQ(alert.openCount(), 2u);
  // The index is checked against the oldest alert only, although the second one does have a button
  // 1. A refused press leaves the alert open, so press(0) below still finds it.
  EXPECT_FALSE(alert.press(1)) << "the oldest alert has one button";
  EXPECT_FALSE(alert.press(-1));
  EXPECT_TRUE(alert.press(0));
  EXPECT_TRUE(pressed.empty());
  queue.runFrame();
  EXPECT_EQ(pressed, std::vector<std::string>{"login 0"});

  EXPECT_TRUE(alert.press(1));
  queue.runFrame();
  EXPECT_EQ(pressed, (std::vector<std::string>{"login 0", "two 1"}));
  EXPECT_EQ(alert.openCount(), 0u);
  // Answered alerts leave openCount() but stay in shown().
  ASSERT_EQ(alert.shown().size(), 2u);
  EXPECT_EQ(alert.shown()[0].buttons, std::vector<std::string>{"Try Again"});
}

// The desktop pop-up opens the player's browser, so only the recorder is run here.
TEST(WebPopup, TheRecorderKeepsEveryAddressAndTellsItsListener) {
  const std::string url = "https://example.test/intent/tweet?text=I'm+playing+Hill%3A+One+on+Glorp+Zida";
  std::vector<std::string> heard;
  platform::RecordingWebPopup recorder([&](const std::string& u) { heard.push_back(u); });
  // Closing counts only while a pop-up is open: neither this call nor the second close() after
  // show() is counted, which leaves 1.
  recorder.close();
  EXPECT_EQ(recorder.closeCount(), 0);
  recorder.show({.width = 960, .height = 550, .url = url});
  EXPECT_TRUE(recorder.isOpen());
  recorder.close();
  recorder.close();
  EXPECT_FALSE(recorder.isOpen());
  EXPECT_EQ(recorder.closeCount(), 1);
  ASSERT_EQ(recorder.shown().size(), 1u);
  EXPECT_EQ(recorder.shown()[0].url, url);
  EXPECT_EQ(recorder.shown()[0].height, 550);
  EXPECT_EQ(heard, std::vector<std::string>{url});
}

TEST(NativeModule, NoneOnThisDesktop) {
  EXPECT_EQ(platform::nativeModule("MoravinModule"), nullptr);
  EXPECT_EQ(platform::moravinModule(), nullptr);
}
