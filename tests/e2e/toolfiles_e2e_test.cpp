// The settings tool at the edges of its files, run as a user runs it: an
// output that is its own input, a file that drillset has open, a full
// standard output, and inputs that never end, would block or are far too
// large. Every command runs under a timeout, so one that blocks fails here.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/e2e/drillsetsteps.h"
#include "tests/e2e/tmuxsession.h"
#include "tests/support/testkit.h"

namespace fs = std::filesystem;

namespace {

const fs::path sampleFile = fs::path(DRILL_BINARY_DIR) / "samples" / "HEBREW.FIL";
const fs::path sampleJson = fs::path(DRILL_SOURCE_DIR) / "samples" / "hebrew.json";

struct Ran {
  int status = -1;
  std::string out, err;
};

struct ToolFilesE2E : ::testing::Test {
  ScratchFolder scratch;
  fs::path folder = scratch.Path();
  std::string settings;  // the sample HEBREW.FIL, as copied into the folder

  void SetUp() override {
    fs::copy_file(sampleFile, folder / "HEBREW.FIL");
    fs::copy_file(sampleJson, folder / "hebrew.json");
    settings = ReadFileBytes(folder / "HEBREW.FIL");
  }

  // The tool in the folder; `before` goes in front of it (a pipe into it),
  // `redirect` after (standard input and output).
  Ran Run(const std::string& args, const std::string& redirect = "</dev/null >out", const std::string& before = "") {
    const std::string command = "cd " + folder.string() + " && " + before + "timeout 20 " +
                                ProgramPath("drillsettings") + " " + args + " " + redirect + " 2>err";
    const int status = std::system(command.c_str());
    Ran r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (fs::exists(folder / "out")) r.out = ReadFileBytes(folder / "out");
    r.err = ReadFileBytes(folder / "err");
    fs::remove(folder / "out");
    return r;
  }
};

// An output that is the input, by its name or through a link, is refused
// before anything is read or written: the input keeps its bytes and nothing
// new appears beside it (no backup, no temporary file).
TEST_F(ToolFilesE2E, AnOutputThatIsItsOwnInputIsRefused) {
  fs::create_symlink("HEBREW.FIL", folder / "link.FIL");
  fs::create_hard_link(folder / "HEBREW.FIL", folder / "hard.FIL");
  fs::create_symlink("hebrew.json", folder / "link.json");
  struct Case {
    std::string args, output, input, is;
  };
  const Case cases[] = {
      {"dump HEBREW.FIL HEBREW.FIL", "HEBREW.FIL", "HEBREW.FIL", "the settings file"},
      {"dump HEBREW.FIL link.FIL", "link.FIL", "HEBREW.FIL", "the settings file"},
      {"dump HEBREW.FIL hard.FIL", "hard.FIL", "HEBREW.FIL", "the settings file"},
      {"dump link.FIL HEBREW.FIL", "HEBREW.FIL", "HEBREW.FIL", "the settings file"},
      {"build hebrew.json link.json", "link.json", "hebrew.json", "the text form"},
      {"build - hebrew.json <hebrew.json", "hebrew.json", "hebrew.json", "the text form"},
  };
  const std::string json = ReadFileBytes(folder / "hebrew.json");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Ran r = Run(c.args, ">out");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "drillsettings: " + c.output + ": is " + c.is + " itself; name another file for the output\n");
    EXPECT_EQ(ReadFileBytes(folder / "HEBREW.FIL"), settings);
    EXPECT_EQ(ReadFileBytes(folder / "hebrew.json"), json);
    EXPECT_TRUE(fs::is_symlink(folder / "link.FIL"));
    EXPECT_EQ(fs::hard_link_count(folder / "HEBREW.FIL"), 2u);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++entries;
    EXPECT_EQ(entries, 6) << "HEBREW.FIL, hard.FIL, link.FIL, hebrew.json, link.json, err";
  }
}

// While drillset runs on HEBREW.FIL, no command of the tool writes over it:
// each names the process and leaves the file as it was. A dump elsewhere
// still goes through.
TEST_F(ToolFilesE2E, AFileDrillsetHasOpenIsNotWrittenOver) {
  fs::copy_file(sampleFile, folder / "OTHER.FIL");
  TmuxSession s(folder.string(), ProgramPath("drillset"));
  ASSERT_TRUE(PassTitle(s));
  const std::string prefix = "drillsettings: HEBREW.FIL: in use by drillset (process ";
  const std::string suffix = "); end that one first\n";
  for (const char* args : {"dump OTHER.FIL HEBREW.FIL", "build hebrew.json HEBREW.FIL",
                           "export OTHER.FIL panel 1 HEBREW.FIL", "render OTHER.FIL panel 1 HEBREW.FIL"}) {
    SCOPED_TRACE(args);
    const Ran r = Run(args);
    EXPECT_EQ(r.status, 1);
    ASSERT_GT(r.err.size(), prefix.size() + suffix.size()) << r.err;
    EXPECT_EQ(r.err.substr(0, prefix.size()), prefix) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - suffix.size()), suffix) << r.err;
    const std::string pid = r.err.substr(prefix.size(), r.err.size() - prefix.size() - suffix.size());
    EXPECT_EQ(pid.find_first_not_of("0123456789"), std::string::npos) << pid;
    EXPECT_EQ(ReadFileBytes(folder / "HEBREW.FIL"), settings);
  }
  EXPECT_FALSE(fs::exists(folder / "HEBREW.BAK"));
  const Ran dumped = Run("dump HEBREW.FIL other.json");
  EXPECT_EQ(dumped.status, 0) << dumped.err;
  EXPECT_TRUE(QuitFromMenu(s));
}

// Whatever a command writes to standard output, a full one (or a closed
// one) is an error with a message, not a success with part of the output.
TEST_F(ToolFilesE2E, AStandardOutputThatCannotTakeItAllIsAnError) {
  const std::string full =
      "drillsettings: standard output: cannot be written (No space left on device); "
      "the output is incomplete\n";
  struct Case {
    std::string args, redirect, says;
  };
  const Case cases[] = {
      {"dump HEBREW.FIL", ">/dev/full", full},
      {"export HEBREW.FIL panel 1 -", ">/dev/full", full},
      {"export HEBREW.FIL help 1 - --utf8", ">/dev/full", full},
      {"--help", ">/dev/full", full},
      {"--version", ">/dev/full", full},
      {"dump HEBREW.FIL", ">&-",
       "drillsettings: standard output: cannot be written (Bad file descriptor); the output is incomplete\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args + " " + c.redirect);
    const Ran r = Run(c.args, c.redirect);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.says);
  }
  // An error of the command itself keeps its own status and message.
  const Ran usage = Run("dump", ">/dev/full");
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.err.rfind("drillsettings: usage:", 0), 0u) << usage.err;
}

// The text form and the art are read from a regular file or standard input,
// never more than such a text can take: 2,125,961,216 bytes of text form,
// 83,883,520 of art. A FIFO or a device named is refused at once, without
// waiting for a writer; an oversized file before a byte is read; a stream
// as soon as it gives more. Nothing is written.
TEST_F(ToolFilesE2E, InputsThatNeverEndOrWouldBlockAreRefused) {
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  const auto sparse = [&](const std::string& name, off_t size) {
    WriteFileBytes(folder / name, "");
    ASSERT_EQ(::truncate((folder / name).c_str(), size), 0);
  };
  sparse("text.big", off_t{2'125'961'217});
  sparse("art.big", off_t{83'883'521});
  const std::string text = "more than the text form of any settings file takes";
  const std::string art = "more than any art a panel or help page takes";
  struct Case {
    std::string args, redirect, before, says;
  };
  const Case cases[] = {
      {"build fifo NEW.FIL", "", "",
       "fifo: is not a regular file (a FIFO); to read a pipe, give - and make it standard input"},
      {"build /dev/zero NEW.FIL", "", "", "/dev/zero: is not a regular file (a character device)"},
      {"build text.big NEW.FIL", "", "", "text.big: is 2125961217 bytes, " + text + " (at most 2125961216 bytes)"},
      {"build - NEW.FIL", "<text.big", "",
       "standard input: is 2125961217 bytes, " + text + " (at most 2125961216 bytes)"},
      {"import HEBREW.FIL panel 1 fifo", "", "",
       "fifo: is not a regular file (a FIFO); to read a pipe, give - and make it standard input"},
      {"import HEBREW.FIL panel 1 /dev/zero", "", "", "/dev/zero: is not a regular file (a character device)"},
      {"import HEBREW.FIL help 1 art.big", "", "", "art.big: is 83883521 bytes, " + art + " (at most 83883520 bytes)"},
      {"import HEBREW.FIL help 1 -", "<art.big", "",
       "standard input: is 83883521 bytes, " + art + " (at most 83883520 bytes)"},
      {"import HEBREW.FIL help 1 -", "", "cat /dev/zero | ", "standard input: gives more than 83883520 bytes, " + art},
      {"import HEBREW.FIL help 1 /dev/stdin", "", "cat /dev/zero | ",
       "/dev/stdin: gives more than 83883520 bytes, " + art},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before + c.args + " " + c.redirect);
    const Ran r = Run(c.args, c.redirect.empty() ? ">out" : c.redirect + " >out", c.before);
    EXPECT_EQ(r.status, 1) << "124: it blocked";
    EXPECT_EQ(r.err, "drillsettings: " + c.says + "\n");
    EXPECT_FALSE(fs::exists(folder / "NEW.FIL"));
    EXPECT_FALSE(fs::exists(folder / "HEBREW.BAK"));
    EXPECT_EQ(ReadFileBytes(folder / "HEBREW.FIL"), settings);
  }
}

// Standard input by "-" or by its name: a dump piped into a build gives the
// file back, and art piped from an export imports the same panel.
TEST_F(ToolFilesE2E, TheTextFormAndArtComeThroughStandardInput) {
  const std::string tool = ProgramPath("drillsettings") + " ";
  for (const char* input : {"-", "/dev/stdin"}) {
    SCOPED_TRACE(input);
    fs::remove(folder / "NEW.FIL");
    const Ran built = Run("build " + std::string(input) + " NEW.FIL", ">out", tool + "dump HEBREW.FIL | ");
    EXPECT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(ReadFileBytes(folder / "NEW.FIL"), settings);
  }
  const Ran imported = Run("import HEBREW.FIL panel 1 -", ">out", tool + "export HEBREW.FIL panel 1 - | ");
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.err, "");
  EXPECT_EQ(ReadFileBytes(folder / "HEBREW.FIL"), settings) << "the same art changes nothing";
}

}  // namespace
