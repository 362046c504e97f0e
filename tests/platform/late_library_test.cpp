// Libraries loaded while the program runs, and the start-up thread that
// preloads them in order.

#include "platform/system/LateLibrary.h"
#include "platform/system/StartUpThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace platform;

TEST(LateLibrary, LoadsOnceAndBindsItsFunctions) {
  const LateLibrary& z = lateLibrary("libz.so.1");
  ASSERT_NE(z.handle, nullptr) << z.error;
  EXPECT_EQ(&lateLibrary("libz.so.1"), &z);
  const char* (*version)() = nullptr;
  ASSERT_TRUE(bindFunction(z, version, "zlibVersion"));
  EXPECT_NE(std::string(version()), "");
  void (*none)() = nullptr;
  EXPECT_FALSE(bindFunction(z, none, "glorpNoSuchFunction"));
  EXPECT_EQ(none, nullptr);
}

TEST(LateLibrary, AMissingFileSaysWhyEveryTime) {
  const LateLibrary& missing = lateLibrary("libglorp-no-such-library.so.7");
  EXPECT_EQ(missing.handle, nullptr);
  EXPECT_NE(missing.error.find("libglorp-no-such-library.so.7"), std::string::npos) << missing.error;
  EXPECT_EQ(&lateLibrary("libglorp-no-such-library.so.7"), &missing);
  void (*fn)() = nullptr;
  EXPECT_FALSE(bindFunction(missing, fn, "anything"));
}

TEST(LateLibrary, TablesNeedEveryFunction) {
  struct Table {
    const char* (*version)() = nullptr;
    void (*none)() = nullptr;
  };
  testing::internal::CaptureStderr();
  const Table* whole = loadFunctionTable<Table>("libz.so.1", "test", "it is not used", [](Table& t, auto& bind) {
    bind(t.version, "zlibVersion");
  });
  const Table* part = loadFunctionTable<Table>("libz.so.1", "test", "it is not used", [](Table& t, auto& bind) {
    bind(t.version, "zlibVersion");
    bind(t.none, "glorpNoSuchFunction");
  });
  std::string log = testing::internal::GetCapturedStderr();
  ASSERT_NE(whole, nullptr);
  EXPECT_NE(whole->version, nullptr);
  EXPECT_EQ(part, nullptr);
  EXPECT_EQ(log, "test: libz.so.1 has no glorpNoSuchFunction; it is not used\n");
  delete whole;
}

TEST(StartUpThread, RunsPostsInOrderWhileItLasts) {
  EXPECT_FALSE(StartUpThread::post([] {}));
  std::vector<int> order;
  {
    StartUpThread thread;
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(StartUpThread::post([&order, i] { order.push_back(i); }));
  }  // what was posted runs before the end
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_FALSE(StartUpThread::post([] {}));
}

// Later work waits for startLaterWork (the first frame shown), while what is
// posted for now runs; then it runs, in order.
TEST(StartUpThread, LaterWorkWaitsUntilItIsStarted) {
  std::vector<std::string> order;
  std::mutex m;
  auto note = [&](const char* what) {
    std::lock_guard lock(m);
    order.push_back(what);
  };
  {
    StartUpThread thread;
    ASSERT_TRUE(StartUpThread::postLater([&] { note("later 1"); }));
    ASSERT_TRUE(StartUpThread::postLater([&] { note("later 2"); }));
    std::promise<void> now;
    ASSERT_TRUE(StartUpThread::post([&] {
      note("now");
      now.set_value();
    }));
    now.get_future().wait();
    {
      std::lock_guard lock(m);
      EXPECT_EQ(order, (std::vector<std::string>{"now"}));
    }
    StartUpThread::startLaterWork();
    std::promise<void> after;
    ASSERT_TRUE(StartUpThread::postLater([&] { after.set_value(); }));  // started: runs in turn
    after.get_future().wait();
  }
  EXPECT_EQ(order, (std::vector<std::string>{"now", "later 1", "later 2"}));

  // Held work still runs when the thread ends without a start.
  bool ran = false;
  {
    StartUpThread thread;
    ASSERT_TRUE(StartUpThread::postLater([&] { ran = true; }));
  }
  EXPECT_TRUE(ran);
}

// A library still ahead of the preload is waited for, not loaded beside it:
// with the start-up thread held busy, asking for it does not answer until
// the preload has reached it.
TEST(StartUpThread, ALibraryAheadOfThePreloadIsWaitedForAndStartsIt) {
  StartUpThread thread;
  std::promise<void> busy;
  std::shared_future<void> release = busy.get_future().share();
  ASSERT_TRUE(StartUpThread::post([release] { release.wait(); }));
  preloadLibraries({"libm.so.6"});
  auto asked = std::async(std::launch::async, [] { return lateLibrary("libm.so.6").handle; });
  EXPECT_EQ(asked.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  busy.set_value();
  // The preload is later work, which nothing else starts here: the ask did.
  EXPECT_NE(asked.get(), nullptr);
}

TEST(StartUpThread, WithoutOneAPreloadLeavesLoadsToTheirFirstUse) {
  preloadLibraries({"libdl.so.2"});
  EXPECT_NE(lateLibrary("libdl.so.2").handle, nullptr);
}

}  // namespace
