// The mouse in a real terminal (tmux): reports in both forms reach the
// screens as their keys do, the mouse modes are on while the program has the
// terminal and off however it gives it back, and DRILL_MOUSE=0 asks for none.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/drillsetsteps.h"
#include "tests/e2e/tmuxsession.h"
#include "tests/support/testkit.h"

namespace fs = std::filesystem;

namespace {

const fs::path samplePath = fs::path(DRILL_BINARY_DIR) / "samples" / "HEBREW.FIL";

// A left click as the terminal reports it: SGR (press, release) or X10.
std::string SgrClick(int x, int y) {
  const std::string at = std::to_string(x) + ";" + std::to_string(y);
  return "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
}
std::string X10Click(int x, int y) {
  const std::string at{static_cast<char>(32 + x), static_cast<char>(32 + y)};
  return "\x1b[M " + at + "\x1b[M#" + at;
}

// The mouse modes tmux sees the pane in: any, drags with a button held (which
// takes over from plain clicks), the SGR form.
std::string MouseModes(TmuxSession& s) { return s.Format("#{mouse_any_flag}#{mouse_button_flag}#{mouse_sgr_flag}"); }
bool WaitForModes(TmuxSession& s, const std::string& modes) {
  for (int i = 0; i < 250; ++i) {
    if (MouseModes(s) == modes) return true;
    usleep(20000);
  }
  return false;
}

// The row (1-based) of the main menu's item i: the menu box's top border
// stands in column 5 above item 1.
int MenuItemRow(TmuxSession& s, int i) {
  const std::vector<std::string> lines = s.Lines();
  for (int row = 0; row < 18; ++row)
    if (Columns(lines[static_cast<size_t>(row)], 5, 5) == "┌") return row + 2 * i;
  ADD_FAILURE() << "no menu box\n" << s.Capture();
  return 0;
}

class MouseE2E : public ::testing::Test {
 protected:
  ScratchFolder scratch;
  fs::path folder = scratch.Path();
  void SetUp() override {
    ASSERT_TRUE(fs::exists(samplePath)) << samplePath << " is built with the sample settings";
    fs::copy_file(samplePath, folder / "HEBREW.FIL");
  }
};

// The same road by keys and by clicks in both forms: item 2 of the main menu
// (clicked, then clicked again as Enter), its list, the Esc box back to the
// menu, the Esc box again to quit.
TEST_F(MouseE2E, ClicksInBothFormsReachTheScreensOfTheirKeys) {
  std::vector<std::string> byKeys;
  {
    TmuxSession s(folder.string(), ProgramPath("drillset"));
    ASSERT_TRUE(PassTitle(s));
    s.SendKeys({"2", "Enter"});
    ASSERT_TRUE(s.WaitForText("[RETURN] to edit."));
    byKeys = s.Lines();
    ASSERT_TRUE(QuitFromList(s));
  }
  fs::remove(folder / "HEBREW.FIL");
  fs::copy_file(samplePath, folder / "HEBREW.FIL");
  TmuxSession s(folder.string(), ProgramPath("drillset"));
  ASSERT_TRUE(PassTitle(s));
  EXPECT_TRUE(WaitForModes(s, "111"));
  const int row = MenuItemRow(s, 2);
  const std::vector<std::string> menu = s.Lines();
  s.Type(SgrClick(9, row));
  for (int i = 0; i < 250 && s.Lines() == menu; ++i) usleep(20000);
  EXPECT_NE(s.Lines(), menu) << "the bar did not move";
  s.Type(X10Click(9, row));
  ASSERT_TRUE(s.WaitForText("[RETURN] to edit.")) << s.Capture();
  EXPECT_EQ(s.Lines(), byKeys);
  // The Esc box: columns 73..78, rows 22..24 of the wide bar.
  s.Type(SgrClick(75, 23));
  ASSERT_TRUE(s.WaitForText("or a # to select."));
  EXPECT_EQ(Columns(s.Lines()[22], 73, 78), " Quit ");
  s.Type(X10Click(74, 24));
  int status = -1;
  ASSERT_TRUE(s.WaitForExit(status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(MouseModes(s), "000");
}

// Every byte the program writes to the terminal, through tmux's pipe-pane
// set up before it starts, up to the exit title the harness sets after it.
std::string BytesOfRun(const fs::path& folder, const std::vector<std::pair<std::string, std::string>>& env) {
  TmuxSession s(folder.string(), "until [ -e go ]; do sleep 0.05; done; " + ProgramPath("drillset"), env);
  const fs::path bytes = folder / "pane.bytes";
  const std::string pipe = "tmux -L " + s.socketName + " pipe-pane -t e2e -o 'cat >> \"" + bytes.string() + "\"'";
  EXPECT_EQ(std::system(pipe.c_str()), 0);
  std::ofstream(folder / "go").put('\n');
  EXPECT_TRUE(PassTitle(s));
  EXPECT_EQ(MouseModes(s), env.empty() ? "111" : "000");
  EXPECT_TRUE(QuitFromMenu(s));
  std::string out;
  for (int waited = 0; waited < 5000; waited += 20) {
    out = ReadFileBytes(bytes);
    if (out.find("\033]2;") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  fs::remove(bytes);
  fs::remove(folder / "go");
  return out.substr(0, out.find("\033]2;"));
}

TEST_F(MouseE2E, DrillMouseZeroSendsNoMouseMode) {
  const std::string on = BytesOfRun(folder, {});
  EXPECT_NE(on.find("\x1b[?1000h\x1b[?1002h\x1b[?1006h"), std::string::npos);
  EXPECT_GT(on.rfind("\x1b[?1006l\x1b[?1002l\x1b[?1000l"), on.rfind("\x1b[?1006h"));
  const std::string off = BytesOfRun(folder, {{"DRILL_MOUSE", "0"}});
  for (const char* mode : {"?1000", "?1002", "?1006"}) EXPECT_EQ(off.find(mode), std::string::npos) << mode;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// keyecho shows what ReadRawKey gives: a mouse report is 00 FF.
TEST_F(MouseE2E, ModesAreOffAfterAnErrorASignalAndASuspension) {
  {
    TmuxSession s(folder.string(), ProgramPath("keyecho"));
    ASSERT_TRUE(s.WaitForText("keyecho ready"));
    EXPECT_TRUE(WaitForModes(s, "111"));
    s.Type(SgrClick(3, 3) + X10Click(4, 4) + "e");
    int status = -1;
    ASSERT_TRUE(s.WaitForExit(status));
    EXPECT_EQ(status, 101);
    EXPECT_EQ(s.Lines()[2].substr(0, 24), "00 FF 00 FF 00 FF 00 FF ") << s.Capture();
    EXPECT_EQ(MouseModes(s), "000");
  }
  {
    TmuxSession s(folder.string(), "sh -c 'echo $$ > pid; exec " + ProgramPath("keyecho") + "'; sleep 30");
    ASSERT_TRUE(s.WaitForText("keyecho ready"));
    EXPECT_TRUE(WaitForModes(s, "111"));
    ASSERT_EQ(kill(std::atoi(ReadText(folder / "pid").c_str()), SIGTERM), 0);
    EXPECT_TRUE(WaitForModes(s, "000"));
  }
  {
    TmuxSession s(folder.string(), "sh -c 'set -m; " + ProgramPath("keyecho") + " & echo $! > pid2; fg; read x; fg'");
    ASSERT_TRUE(s.WaitForText("keyecho ready"));
    EXPECT_TRUE(WaitForModes(s, "111"));
    ASSERT_EQ(kill(std::atoi(ReadText(folder / "pid2").c_str()), SIGTSTP), 0);
    EXPECT_TRUE(WaitForModes(s, "000"));
    s.SendKeys({"Enter"});
    EXPECT_TRUE(WaitForModes(s, "111"));
    s.SendKeys({"q"});
    int status = -1;
    ASSERT_TRUE(s.WaitForExit(status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(MouseModes(s), "000");
  }
}

}  // namespace
