/*
 * Checks that a documents folder has one holder at a time, both within a process and between
 * processes. The lock lasts as long as the object acquire returns, and the optional flag tells
 * whether a refusal came from another holder.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/storage/DocumentsLock.h"
#include "storage_test_dir.h"

using platform::DocumentsLock;

TEST(DocumentsLock, OneHolderAtATimeAndFreeAgainAfterwards) {
  ScratchDir dir;
  auto docs = dir.path() / "glorp-zida";
  // Starting from the opposite value shows that acquire writes the flag on success too.
  bool elsewhere = true;
  auto first = DocumentsLock::acquire(docs, &elsewhere);
  ASSERT_TRUE(first.has_value()) << "the folder is made when missing";
  EXPECT_FALSE(elsewhere);

  auto second = DocumentsLock::acquire(docs, &elsewhere);
  EXPECT_FALSE(second.has_value());
  EXPECT_TRUE(elsewhere);

  first.reset();
  EXPECT_TRUE(DocumentsLock::acquire(docs, &elsewhere).has_value()) << "a restart in the same process is not blocked";
}

TEST(DocumentsLock, AnotherProcessIsRefusedAndADeadHolderFreesIt) {
  ScratchDir dir;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  // The child holds the lock until it is killed, so its destructor does not run.
  if (holder == 0) {
    auto lock = DocumentsLock::acquire(dir.path());
    char c = lock ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  // This read blocks until the child has tried to lock, so the parent cannot get there first.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');

  bool elsewhere = false;
  EXPECT_FALSE(DocumentsLock::acquire(dir.path(), &elsewhere).has_value());
  EXPECT_TRUE(elsewhere);

  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_TRUE(DocumentsLock::acquire(dir.path(), &elsewhere).has_value());
  ::close(ready[0]);
  ::close(ready[1]);
}
