// A process killed in the middle of its saves leaves a box holding one whole
// saved state, never a mix of two.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/storage/StorageBox.h"
#include "storage_test_dir.h"

using nlohmann::json;
using platform::StorageBox;

namespace {

// Save number n holds "n", a text naming it, and (n % 300) + 1 numbered keys,
// every one of them n.
void fillState(StorageBox& box, int64_t n) {
  box.clear();
  box.store("n", n);
  box.store("label", std::string("state ").append(std::to_string(n)).append(static_cast<size_t>(n % 50) * 20, '.'));
  for (int64_t k = 0; k <= n % 300; ++k) box.store(std::string("k").append(std::to_string(k)), n);
}

// Answers the save number the box holds, after checking it is whole.
int64_t checkWholeState(const StorageBox& box) {
  const json* n = box.find("n");
  if (!n || !n->is_number_integer()) {
    ADD_FAILURE() << "no save number";
    return -1;
  }
  int64_t state = n->get<int64_t>();
  EXPECT_EQ(box.items().size(), static_cast<size_t>(state % 300) + 3);
  EXPECT_EQ(box.retrieve("label"),
            json(std::string("state ").append(std::to_string(state)).append(static_cast<size_t>(state % 50) * 20, '.')));
  for (int64_t k = 0; k <= state % 300; ++k) EXPECT_EQ(box.retrieve(std::string("k").append(std::to_string(k))), json(state)) << k;
  return state;
}

// The child: go on from the saved state, saving forever; report the first
// save number through the pipe once it is on disk.
[[noreturn]] void saveForever(const std::filesystem::path& file, int reportFd) {
  StorageBox box(file);
  const json* saved = box.find("n");
  int64_t n = saved && saved->is_number_integer() ? saved->get<int64_t>() + 1 : 0;
  for (bool reported = false;; ++n) {
    fillState(box, n);
    if (!box.save()) ::_exit(3);
    if (!reported) {
      if (::write(reportFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(4);
      reported = true;
    }
  }
}

}  // namespace

TEST(StorageCrash, KilledMidSaveLeavesOneWholeState) {
  ScratchDir dir;
  auto file = dir.path() / "settings.db";
  int64_t lastSeen = -1;
  for (int delayMs : {0, 3, 7, 12, 20, 35, 60, 90}) {
    SCOPED_TRACE(std::string("killed after ").append(std::to_string(delayMs)).append(" ms"));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      saveForever(file, fds[1]);
    }
    ::close(fds[1]);
    int64_t firstSave = -1;
    ssize_t got = ::read(fds[0], &firstSave, sizeof firstSave);
    ::close(fds[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof firstSave)) << "the child never saved";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child stopped by itself";

    StorageBox box(file);
    ASSERT_FALSE(box.wasUnreadable());
    int64_t state = checkWholeState(box);
    EXPECT_GE(state, firstSave);
    EXPECT_GT(state, lastSeen);
    lastSeen = state;
  }
}
