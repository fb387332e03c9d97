// The files the tool reads and writes: inputs refused before reading, outputs
// that keep what the file they replace had.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "store/files/filelock.h"
#include "tests/support/testkit.h"
#include "tests/tools/tooltest.h"
#include "tools/commands.h"
#include "tools/pictures/picturecommands.h"

namespace {
namespace fs = std::filesystem;

// A FIFO with no writer would block a reader for ever, /dev/zero never ends
// and a huge file would be read into memory: all are refused before reading.
TEST(ToolFiles, DumpRefusesWhatIsNoSettingsFileBeforeReading) {
  ScratchDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  WriteBytesTo(dir / "huge.FIL", "");
  ASSERT_EQ(::truncate((dir / "huge.FIL").c_str(), off_t{3} << 30), 0);
  struct Case {
    std::string input, says;
  };
  const Case cases[] = {
      {dir / "fifo", "fifo: is not a regular file (a FIFO)"},
      {"/dev/zero", "/dev/zero: is not a regular file (a character device)"},
      {dir / "huge.FIL",
       "huge.FIL: is 3221225472 bytes, more than any settings file can hold (at most 531490304 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    std::string out, err;
    EXPECT_EQ(RunTool({"dump", c.input, dir / "out.json"}, out, err), 1);
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir / "out.json"));
  }
}

// A settings file that drillset has open is not written: the tool says who
// has it. Once let go, the build goes through.
TEST(ToolFiles, BuildIsRefusedWhileAnotherProgramHoldsTheTarget) {
  ScratchDir dir;
  const std::string target = dir / "HEBREW.FIL";
  WriteBytesTo(target, "old");
  int held = -1;
  LockHolder holder;
  ASSERT_EQ(LockNamedFile(target, held, holder), LockResult::Taken);
  std::string out, err;
  EXPECT_EQ(RunTool({"build", SampleJsonPath(), target}, out, err), 1);
  EXPECT_EQ(err, "drillsettings: " + target + ": in use by " + OwnProcessName() + " (process " +
                     std::to_string(::getpid()) + "); end that one first\n");
  EXPECT_EQ(ReadBytesOf(target), "old");
  ::close(held);
  err.clear();
  EXPECT_EQ(RunTool({"build", SampleJsonPath(), target}, out, err), 0) << err;
  EXPECT_EQ(ReadBytesOf(target), AsString(BuildFromText(ReadBytesOf(SampleJsonPath()))));
}

// An existing target keeps its mode, a link stays a link (the file it names
// gets the content), hard links stay one file, and a FIFO is written to.
TEST(ToolFiles, BuildKeepsWhatTheTargetWas) {
  ScratchDir dir;
  const std::string built = AsString(BuildFromText(ReadBytesOf(SampleJsonPath())));
  std::string out, err;
  auto build = [&](const std::string& target) { return RunTool({"build", SampleJsonPath(), target}, out, err); };

  WriteBytesTo(dir / "private.FIL", "old");
  ASSERT_EQ(::chmod((dir / "private.FIL").c_str(), 0600), 0);
  ASSERT_EQ(build(dir / "private.FIL"), 0) << err;
  struct stat st;
  ASSERT_EQ(::stat((dir / "private.FIL").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(ReadBytesOf(dir / "private.FIL"), built);

  fs::create_directory(dir / "real");
  WriteBytesTo(dir / "real/target.FIL", "old");
  fs::create_symlink("real/target.FIL", dir / "link.FIL");
  ASSERT_EQ(build(dir / "link.FIL"), 0) << err;
  EXPECT_TRUE(fs::is_symlink(dir / "link.FIL"));
  EXPECT_EQ(ReadBytesOf(dir / "real/target.FIL"), built);

  WriteBytesTo(dir / "one.FIL", "old");
  fs::create_hard_link(dir / "one.FIL", dir / "two.FIL");
  ASSERT_EQ(build(dir / "one.FIL"), 0) << err;
  EXPECT_EQ(ReadBytesOf(dir / "two.FIL"), built);

  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  const pid_t reader = ::fork();
  if (reader == 0) ::_exit(ReadBytesOf(dir / "fifo") == built ? 0 : 1);
  ASSERT_EQ(build(dir / "fifo"), 0) << err;
  int status = -1;
  ::waitpid(reader, &status, 0);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
}

// A build over an existing file keeps the content before it as its backup,
// as drillset's save does. One that gives the same bytes writes them again
// (its time then says it is up to date) and leaves the backup of the last
// change; a new file has none, and a file named as its own backup keeps none
// rather than putting the old content over the new.
TEST(ToolFiles, BuildOverAnExistingFileKeepsThePreviousContentAsTheBackup) {
  ScratchDir dir;
  const std::string target = dir / "HEBREW.FIL";
  const std::string built = AsString(BuildFromText(ReadBytesOf(SampleJsonPath())));
  std::string out, err;
  auto build = [&](const std::string& to) { return RunTool({"build", SampleJsonPath(), to}, out, err); };

  ASSERT_EQ(build(target), 0) << err;
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"HEBREW.FIL"});

  WriteBytesTo(target, "old");
  ASSERT_EQ(build(target), 0) << err;
  EXPECT_EQ(ReadBytesOf(target), built);
  EXPECT_EQ(ReadBytesOf(dir / "HEBREW.BAK"), "old");

  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, target.c_str(), old, 0), 0);
  ASSERT_EQ(build(target), 0) << err;
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_NE(st.st_mtim.tv_sec, 1000000000);
  EXPECT_EQ(ReadBytesOf(dir / "HEBREW.BAK"), "old");

  WriteBytesTo(dir / "OWN.BAK", "old");
  ASSERT_EQ(build(dir / "OWN.BAK"), 0) << err;
  EXPECT_EQ(ReadBytesOf(dir / "OWN.BAK"), built);
  EXPECT_EQ(err, "");
}

// The backup that build and import keep is a new file put in place of what
// has its name: a link there is replaced and the file it names keeps its
// bytes; a FIFO is replaced without the tool waiting for a reader (the
// child would end by its alarm). Both on the copy paths: a target with other
// hard links, and a link into another folder.
TEST(ToolFiles, BackupReplacesWhatWasPlantedAtItsName) {
  const std::string sample = ReadBytesOf(SampleFilePath());
  struct Way {
    const char* what;
    const char* settings;  // the file the named target is, or links to
    void (*setUp)(const ScratchDir&);
  };
  const Way ways[] = {
      {"other hard links", "HEBREW.FIL",
       [](const ScratchDir& dir) { fs::create_hard_link(dir / "HEBREW.FIL", dir / "other.fil"); }},
      {"a link into another folder", "real/settings.bin",
       [](const ScratchDir& dir) {
         fs::create_directory(dir / "real");
         fs::rename(dir / "HEBREW.FIL", dir / "real/settings.bin");
         fs::create_symlink("real/settings.bin", dir / "HEBREW.FIL");
       }},
  };
  const std::string victim = "bytes the backup must not reach";
  for (const char* command : {"build", "import"}) {
    for (const Way& way : ways) {
      for (const bool fifo : {false, true}) {
        SCOPED_TRACE(std::string(command) + ", " + way.what + (fifo ? ", a FIFO" : ", a link"));
        ScratchDir dir;
        // A build of the sample over the sample would change nothing.
        const bool build = std::string(command) == "build";
        const std::string original = build ? "old" : sample;
        WriteBytesTo(dir / "HEBREW.FIL", original);
        WriteBytesTo(dir / "art.txt", "new");
        WriteBytesTo(dir / "victim", victim);
        if (fifo) {
          ASSERT_EQ(::mkfifo((dir / "HEBREW.BAK").c_str(), 0600), 0);
        } else {
          fs::create_symlink("victim", dir / "HEBREW.BAK");
        }
        way.setUp(dir);
        const std::vector<std::string> args =
            build ? std::vector<std::string>{"build", SampleJsonPath(), dir / "HEBREW.FIL"}
                  : std::vector<std::string>{"import", dir / "HEBREW.FIL", "panel", "1", dir / "art.txt"};
        const pid_t child = ::fork();
        if (child == 0) {
          ::alarm(10);
          std::string out, err;
          ::_exit(RunSettingsTool(args, out, err) == 0 && err.empty() ? 0 : 1);
        }
        int status = -1;
        ::waitpid(child, &status, 0);
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(ReadBytesOf(dir / "victim") == victim) << "the file a planted link names was written";
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "HEBREW.BAK")));
        EXPECT_TRUE(ReadBytesOf(dir / "HEBREW.BAK") == original);
        EXPECT_TRUE(ReadBytesOf(dir / way.settings) != original);
      }
    }
  }
}

}  // namespace
