#include "store/files/filelock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/testkit.h"

namespace {

class FileLockTest : public ::testing::Test {
 protected:
  ScratchFolder dir;
  void SetUp() override { WriteFileBytes("HEBREW.FIL", "settings"); }
  static int Open(int mode = O_RDWR) { return ::open("HEBREW.FIL", mode | O_CLOEXEC); }
};

// Each open of the file is a holder of its own, also within one process; the
// lock stays through other opens and closes of the same file.
TEST_F(FileLockTest, SecondOpenIsRefusedAndToldWhoHoldsItUntilTheFirstCloses) {
  const int first = Open(), second = Open();
  LockHolder holder;
  ASSERT_TRUE(TryLockFile(first, holder));
  ::close(Open());
  ASSERT_FALSE(TryLockFile(second, holder));
  EXPECT_EQ(holder.pid, ::getpid());
  EXPECT_EQ(HolderText(holder), OwnProcessName() + " (process " + std::to_string(::getpid()) + ")");
  const int reader = Open(O_RDONLY);
  EXPECT_FALSE(TryLockFile(reader, holder)) << "a reader took the lock beside a writer";
  ::close(first);
  EXPECT_TRUE(TryLockFile(second, holder));
  EXPECT_FALSE(TryLockFile(reader, holder));
  ::close(second);
  ::close(reader);
}

TEST_F(FileLockTest, HolderInAnotherProcessIsNamedByItsPid) {
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(done[1]);
    LockHolder h;
    const char ok = TryLockFile(Open(), h) ? 'y' : 'n';
    (void)!::write(ready[1], &ok, 1);
    char c;
    (void)!::read(done[0], &c, 1);  // holds the lock until the test is done
    ::_exit(0);
  }
  ::close(done[0]);
  ::close(ready[1]);
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(ok, 'y');
  const int fd = Open();
  LockHolder holder;
  EXPECT_FALSE(TryLockFile(fd, holder));
  EXPECT_EQ(holder.pid, child);
  ::close(done[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The lock goes with the process.
  EXPECT_TRUE(TryLockFile(fd, holder));
  ::close(fd);
}

TEST(FileLockText, UnknownHolderIsAnotherProgram) {
  EXPECT_EQ(HolderText(LockHolder{}), "another program");
  EXPECT_EQ(HolderText(LockHolder{42, ""}), "a program (process 42)");
}

}  // namespace
