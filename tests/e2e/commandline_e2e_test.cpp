// The command line of every program: --help and --version answer on standard
// output with 0; anything else is refused with one line on standard error and
// 2, before the program touches the terminal or the settings file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/e2e/tmuxsession.h"
#include "tests/support/testkit.h"

namespace fs = std::filesystem;

namespace {

struct Ran {
  int status = -1;
  std::string out, err;
};

struct CommandLineE2E : ::testing::Test {
  ScratchFolder scratch;
  fs::path folder = scratch.Path();
  void SetUp() override { fs::copy_file(fs::path(DRILL_BINARY_DIR) / "samples" / "HEBREW.FIL", folder / "HEBREW.FIL"); }

  Ran Run(const std::string& program, const std::string& args, const std::string& environment = "") {
    Ran r;
    std::string command = "cd " + folder.string() + " && " + environment + " " + ProgramPath(program) + " " + args +
                          " </dev/null >out 2>err";
    int status = std::system(command.c_str());
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadFileBytes(folder / "out");
    r.err = ReadFileBytes(folder / "err");
    return r;
  }
};

const char* const programs[] = {"drillset", "fontload", "waitnote", "drillsettings"};

TEST_F(CommandLineE2E, HelpAndVersionOnStandardOutput) {
  for (const char* program : programs) {
    SCOPED_TRACE(program);
    for (const char* help : {"--help", "-h"}) {
      Ran r = Run(program, help);
      EXPECT_EQ(r.status, 0);
      // Each starts with its usage line; the tool's names its first command.
      const bool tool = std::string(program) == "drillsettings";
      const std::string first = r.out.substr(0, r.out.find('\n'));
      EXPECT_EQ(first, "Usage: " + std::string(program) +
                           (tool ? " build SETTINGS.json HEBREW.FIL" : " [--help | --version]"));
      EXPECT_EQ(r.err, "");
      // Every line fits a terminal; the tool's help fits on one screen too
      // (its manual page has the rest).
      int lines = 0;
      for (size_t start = 0; start < r.out.size(); ++lines) {
        const size_t end = r.out.find('\n', start);
        EXPECT_LE(end - start, 80u) << r.out.substr(start, end - start);
        start = end + 1;
      }
      if (tool) {
        EXPECT_LE(lines, 24) << r.out;
      }
    }
    Ran v = Run(program, "--version");
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, std::string(program) + " " DRILL_VERSION "\n");
    EXPECT_EQ(v.err, "");
  }
}

// Without a terminal a started drillset or fontload would end with 5 and
// waitnote with 0: the 2 and the untouched file show that none started.
TEST_F(CommandLineE2E, AnyOtherArgumentIsRefusedBeforeTheProgramStarts) {
  struct stat before {};
  ASSERT_EQ(stat((folder / "HEBREW.FIL").c_str(), &before), 0);
  const std::string bytes = ReadFileBytes(folder / "HEBREW.FIL");
  for (const char* program : {"drillset", "fontload", "waitnote"}) {
    for (const char* args : {"x", "--helpx", "--help extra", "-v"}) {
      SCOPED_TRACE(std::string(program) + " " + args);
      Ran r = Run(program, args);
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err.rfind(std::string(program) + ": ", 0), 0u) << r.err;
      EXPECT_NE(r.err.find("usage: " + std::string(program) + " [--help | --version]\n"), std::string::npos);
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line";
    }
  }
  struct stat after {};
  ASSERT_EQ(stat((folder / "HEBREW.FIL").c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(ReadFileBytes(folder / "HEBREW.FIL"), bytes);
}

// A code page the suite cannot show is refused by name before anything
// starts; the wait notice, which holds no byte the code pages differ in,
// says so and shows anyway.
TEST_F(CommandLineE2E, AnUnknownCodePageIsRefusedNamingTheOnesThereAre) {
  const std::string bytes = ReadFileBytes(folder / "HEBREW.FIL");
  for (const char* program : programs) {
    SCOPED_TRACE(program);
    Ran r = Run(program, std::string(program) == "drillsettings" ? "dump HEBREW.FIL" : "", "DRILL_CODEPAGE=850");
    EXPECT_EQ(r.status, std::string(program) == "waitnote" ? 0 : 2);
    EXPECT_EQ(r.err.rfind(std::string(program) + ": DRILL_CODEPAGE=850 is not a code page", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("862"), std::string::npos);
    EXPECT_NE(r.err.find("437"), std::string::npos);
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line";
    if (std::string(program) == "drillsettings") {
      EXPECT_EQ(r.out, "");
    }
  }
  EXPECT_EQ(ReadFileBytes(folder / "HEBREW.FIL"), bytes);
}

// On a terminal: what was shown stays, the screen is neither cleared nor
// switched.
TEST_F(CommandLineE2E, AWrongArgumentLeavesTheTerminalAlone) {
  TmuxSession s(folder.string(), "echo shown-before; " + ProgramPath("drillset") + " --bogus");
  int status = -1;
  ASSERT_TRUE(s.WaitForExit(status));
  EXPECT_EQ(status, 2);
  std::vector<std::string> lines = s.Lines();
  EXPECT_EQ(lines[0].rfind("shown-before", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("drillset: unexpected argument \"--bogus\"", 0), 0u) << lines[1];
  EXPECT_EQ(s.Format("#{alternate_on}"), "0");
}

// A run-time error names the program first.
TEST_F(CommandLineE2E, RunTimeErrorsBeginWithTheProgramName) {
  fs::remove(folder / "HEBREW.FIL");
  TmuxSession s(folder.string(), ProgramPath("drillset"));
  int status = -1;
  ASSERT_TRUE(s.WaitForExit(status));
  EXPECT_EQ(status, 2);
  EXPECT_TRUE(s.WaitForText("drillset: Runtime error 2: HEBREW.FIL was not found"));
}

}  // namespace
