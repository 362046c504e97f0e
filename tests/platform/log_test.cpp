#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/Log.h"

TEST(Log, WritesModuleColonTextAndOneNewline) {
  struct Case {
    std::string module, text, printed;
  };
  const std::vector<Case> cases = {
      {"net", "refused GET http://x/: not https", "net: refused GET http://x/: not https\n"},
      {"game network", "no poster set", "game network: no poster set\n"},
      {"", "getting new pid", "getting new pid\n"},  // no module: the text alone
      {"audio", "", "audio: \n"},
      {"render", std::string("a\0b", 3), std::string("render: a\0b\n", 12)},  // the whole view, not up to a NUL
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    platform::log(c.module, c.text);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed) << c.module;
  }
}

// The HTTP worker logs while the main thread does: every line must come out
// whole, never cut by another thread's line.
TEST(Log, LinesFromSeveralThreadsStayWhole) {
  constexpr int kThreads = 4, kLines = 200;
  const std::string filler(200, 'x');
  testing::internal::CaptureStderr();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kLines; ++i) platform::log("t" + std::to_string(t), std::to_string(i) + " " + filler);
    });
  for (auto& th : threads) th.join();
  std::istringstream out(testing::internal::GetCapturedStderr());
  std::set<std::string> seen;
  for (std::string line; std::getline(out, line);) {
    const auto colon = line.find(": ");
    ASSERT_NE(colon, std::string::npos) << line;
    ASSERT_EQ(line.substr(line.size() - filler.size() - 1), " " + filler) << line;
    seen.insert(line.substr(0, line.size() - filler.size() - 1));
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kLines));
}
