#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/tmuxsession.h"

namespace {

std::string RepeatText(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The notice must be on the terminal after the program has ended, in its
// colours, with the cursor where the program left it; on a terminal of 256
// colours and on one of 8 (where white is bold grey).
TEST(WaitnoteEndToEnd, TheNoticeStaysOnTheTerminal) {
  for (const char* terminal : {"tmux-256color", "screen"}) {
    SCOPED_TRACE(terminal);
    TmuxSession session(std::filesystem::temp_directory_path().string(), ProgramPath("waitnote"), {{"TERM", terminal}});
    int status = -1;
    ASSERT_TRUE(session.WaitForExit(status));
    EXPECT_EQ(status, 0);

    std::vector<std::string> lines = session.Lines();
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(Columns(lines[7], 28, 52), "╔" + RepeatText("═", 23) + "╗");
    for (int row : {9, 10, 11}) {
      EXPECT_EQ(Columns(lines[row - 1], 28, 28), "║") << row;
      EXPECT_EQ(Columns(lines[row - 1], 52, 52), "║") << row;
    }
    EXPECT_EQ(Columns(lines[8], 29, 51), std::string(23, ' '));
    EXPECT_EQ(Columns(lines[10], 29, 51), std::string(23, ' '));
    EXPECT_EQ(Columns(lines[9], 29, 51), "   One moment please   ");
    EXPECT_EQ(Columns(lines[11], 28, 52), "╚" + RepeatText("═", 23) + "╝");
    for (int row : {1, 7, 13, 20, 25}) EXPECT_EQ(lines[row - 1], std::string(80, ' ')) << row;

    TermScreen cells = Cells(session);
    for (int x = 28; x <= 52; ++x) {
      for (int row : {8, 12}) {
        EXPECT_EQ(PcForeground(cells[row - 1][x - 1]), 4) << x << "," << row;
        EXPECT_EQ(PcBackground(cells[row - 1][x - 1]), 0) << x << "," << row;
      }
    }
    for (int row : {9, 10, 11}) {
      EXPECT_EQ(PcForeground(cells[row - 1][27]), 4) << row;
      EXPECT_EQ(PcForeground(cells[row - 1][51]), 4) << row;
    }
    for (int x = 32; x <= 48; ++x) {
      EXPECT_EQ(PcForeground(cells[9][x - 1]), 15) << x;
      EXPECT_EQ(PcBackground(cells[9][x - 1]), 0) << x;
    }

    int column = 0, row = 0;
    ASSERT_TRUE(session.Cursor(column, row));
    EXPECT_EQ(column, 32);
    EXPECT_EQ(row, 20);
    EXPECT_EQ(session.Format("#{alternate_on}"), "0");
  }
}

// On a terminal smaller than the screen (80x24, a common size) the program
// ends while the request to enlarge it would show: it leaves what fits of
// its last screen instead, the notice in its place.
TEST(WaitnoteEndToEnd, ASmallTerminalKeepsWhatFitsOfTheNotice) {
  TmuxSession session(std::filesystem::temp_directory_path().string(),
                      "stty rows 24 cols 60; " + ProgramPath("waitnote"));
  int status = -1;
  ASSERT_TRUE(session.WaitForExit(status));
  EXPECT_EQ(status, 0);
  std::vector<std::string> lines = session.Lines();
  EXPECT_EQ(Columns(lines[7], 28, 52), "╔" + RepeatText("═", 23) + "╗") << session.Capture();
  EXPECT_EQ(Columns(lines[9], 29, 51), "   One moment please   ");
  EXPECT_EQ(Columns(lines[11], 28, 52), "╚" + RepeatText("═", 23) + "╝");
  for (const std::string& line : lines) EXPECT_EQ(line.find("enlarge"), std::string::npos) << line;
  int column = 0, row = 0;
  ASSERT_TRUE(session.Cursor(column, row));
  EXPECT_EQ(column, 32);
  EXPECT_EQ(row, 20);
}

// Without a terminal the editor says so and writes nothing to its output;
// the wait notice, a courtesy only, ends quietly with 0 so scripts go on.
TEST(WaitnoteEndToEnd, WithoutATerminal) {
  struct Case {
    const char* program;
    int code;
    const char* says;
  } cases[] = {{"waitnote", 0, ""}, {"drillset", 5, "drillset: Runtime error 5: this program needs a terminal"}};
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("waitnote-noterm-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // The settings are there: the editor reads them before it looks for a terminal.
  std::filesystem::copy_file(std::filesystem::path(DRILL_BINARY_DIR) / "samples" / "HEBREW.FIL", dir / "HEBREW.FIL");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    std::string out = (dir / "out").string(), err = (dir / "err").string();
    std::string command = "cd " + dir.string() + " && " + ProgramPath(c.program) + " </dev/null >" + out + " 2>" + err;
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.code);
    std::stringstream errText, outText;
    errText << std::ifstream(err).rdbuf();
    outText << std::ifstream(out).rdbuf();
    EXPECT_EQ(errText.str().substr(0, std::string(c.says).size()), c.says) << errText.str();
    if (c.code == 0) {
      EXPECT_EQ(errText.str(), "");
    }
    EXPECT_EQ(outText.str(), "");
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
