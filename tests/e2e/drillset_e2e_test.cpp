// The settings editor on the sample settings, in tmux at 80x25: the title,
// the main menu with its panel, help, a list screen, and the save at the end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "store/float48.h"
#include "store/settings.h"
#include "tests/e2e/drillsetsteps.h"
#include "tests/e2e/tmuxsession.h"
#include "tests/support/testkit.h"

namespace fs = std::filesystem;

namespace {

const fs::path samplePath = fs::path(DRILL_BINARY_DIR) / "samples" / "HEBREW.FIL";

// What the sample's settings say the screens show.
struct SampleFacts {
  std::uint64_t sectionAt[8] = {};
  std::string menuTitle, firstItem, firstPanel, helpTitle;
  int helpLines = 0;
};

std::uint64_t OffsetOf(const std::vector<Byte>& file, std::uint64_t at) {
  Float48 f;
  std::copy(file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at + 6),
            f.raw.begin());
  std::uint64_t offset = 0;
  EXPECT_TRUE(Float48ToOffset(f, offset));
  return offset;
}

SampleFacts ReadFacts(const std::vector<Byte>& file) {
  SampleFacts facts;
  for (int k = 0; k < 8; ++k) facts.sectionAt[k] = OffsetOf(file, 6 * k);
  ClearSettings();
  DecodeMenus(&file[facts.sectionAt[1]]);
  DecodePanels(&file[facts.sectionAt[5]]);
  DecodeHelpPages(&file[facts.sectionAt[6]]);
  const MenuDef& main = menus[3];
  facts.menuTitle = main.title.Text();
  std::uint64_t items = 0;
  EXPECT_TRUE(Float48ToOffset(main.itemsPos, items));
  const MenuItem first = DecodeMenuItem(&file[items]);
  facts.firstItem = first.text.Text();
  if (const HelpPageDef* help = HelpPageAt(first.page)) {
    facts.helpTitle = help->title.Text();
    facts.helpLines = help->lineCount;
  }
  for (const PanelDef& p : panels)
    if (!p.name.Empty()) {
      facts.firstPanel = p.name.Text();
      break;
    }
  ClearSettings();
  return facts;
}

std::vector<Byte> Slice(const std::vector<Byte>& v, std::uint64_t at, int n) {
  if (v.size() < at + n) return {};
  return {v.begin() + static_cast<std::ptrdiff_t>(at), v.begin() + static_cast<std::ptrdiff_t>(at + n)};
}

bool AnyLineHas(TmuxSession& s, const std::string& text) {
  for (const std::string& line : s.Lines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

class DrillsetE2E : public ::testing::Test {
 protected:
  ScratchFolder scratch;
  fs::path folder = scratch.Path();
  void SetUp() override {
    ASSERT_TRUE(fs::exists(samplePath)) << samplePath << " is built with the sample settings";
    fs::copy_file(samplePath, folder / "HEBREW.FIL");
  }
};

TEST_F(DrillsetE2E, TitleMenuHelpPanelListAndAnUnchangedSave) {
  const std::vector<Byte> original = ReadFileImage(folder / "HEBREW.FIL");
  const SampleFacts facts = ReadFacts(original);
  ASSERT_FALSE(facts.menuTitle.empty());
  ASSERT_FALSE(facts.firstItem.empty());  // choice 1 opens the panel list, whatever its text

  TmuxSession s(folder.string(), ProgramPath("drillset"));
  ASSERT_TRUE(s.WaitForText(" Press any key to continue"));
  EXPECT_TRUE(AnyLineHas(s, "University of Corvantha"));
  EXPECT_TRUE(AnyLineHas(s, "Settings editor for the vocabulary drill"));
  EXPECT_EQ(Columns(s.Lines()[22], 1, 2), "╚═");

  s.SendKeys({"x"});
  ASSERT_TRUE(s.WaitForText("or a # to select."));
  std::vector<std::string> menu = s.Lines();
  EXPECT_EQ(Columns(menu[0], 4, 3 + static_cast<int>(facts.menuTitle.size())), facts.menuTitle);
  EXPECT_EQ(Columns(menu[18], 16, 64), "Press ↑,↓ or a # to select.  [RETURN] to execute.");
  EXPECT_EQ(Columns(menu[17], 1, 3), "╟──");
  EXPECT_EQ(Columns(menu[2], 42, 43), "┌─");  // the panel frame
  EXPECT_EQ(Columns(menu[15], 79, 80), "┘║");
  EXPECT_EQ(Columns(menu[22], 2, 7), " Help ");
  EXPECT_EQ(Columns(menu[22], 73, 78), " Quit ");
  EXPECT_TRUE(AnyLineHas(s, "│ " + facts.firstItem));

  if (facts.helpLines > 0) {
    s.SendKeys({"F1"});
    ASSERT_TRUE(s.WaitForText("[SPACE] to exit help."));
    EXPECT_EQ(Columns(s.Lines()[0], 4, 3 + static_cast<int>(facts.helpTitle.size())), facts.helpTitle);
    EXPECT_TRUE(AnyLineHas(s, "Page  1 of"));
    s.SendKeys({"Escape"});
    ASSERT_TRUE(s.WaitForText("or a # to select."));
    EXPECT_EQ(s.Lines(), menu);
  } else {
    ADD_FAILURE() << "the sample's first main-menu item has no help page to show";
  }

  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForText("[RETURN] to edit."));
  std::vector<std::string> list = s.Lines();
  EXPECT_EQ(Columns(list[1], 3, 4 + static_cast<int>(facts.firstPanel.size())), "  " + facts.firstPanel);
  EXPECT_EQ(Columns(list[22], 73, 78), "  Go  ");
  EXPECT_EQ(Columns(list[23], 73, 78), " Back ");

  s.SendKeys({"Escape"});
  ASSERT_TRUE(s.WaitForText("or a # to select."));
  EXPECT_EQ(Columns(s.Lines()[22], 73, 78), " Quit ");
  ASSERT_TRUE(QuitFromMenu(s));

  const std::vector<Byte> saved = ReadFileImage(folder / "HEBREW.FIL");
  EXPECT_EQ(Slice(saved, 0, 48), Slice(original, 0, 48));
  EXPECT_EQ(Slice(saved, facts.sectionAt[2], ColoursBytes), Slice(original, facts.sectionAt[2], ColoursBytes));
  EXPECT_EQ(Slice(saved, facts.sectionAt[3], KeyboardSetBytes), Slice(original, facts.sectionAt[3], KeyboardSetBytes));
  EXPECT_EQ(Slice(saved, facts.sectionAt[4], PromptsBytes), Slice(original, facts.sectionAt[4], PromptsBytes));
}

// A drillset refused before it starts, in tmux: its exit status and every
// byte it wrote to the terminal (tmux's pipe-pane, set up before it runs),
// up to the exit title the harness sets after it.
struct Refused {
  int status = -1;
  std::string bytes;
};
Refused RunRefused(const fs::path& folder) {
  Refused r;
  TmuxSession s(folder.string(), "until [ -e go ]; do sleep 0.05; done; " + ProgramPath("drillset"));
  const fs::path bytes = folder / "pane.bytes";
  const std::string pipe = "tmux -L " + s.socketName + " pipe-pane -t e2e -o 'cat >> \"" + bytes.string() + "\"'";
  EXPECT_EQ(std::system(pipe.c_str()), 0);
  std::ofstream(folder / "go").put('\n');
  EXPECT_TRUE(s.WaitForExit(r.status, 10000)) << s.Capture();
  // The title sequence reaches the pipe after everything the program wrote.
  for (int waited = 0; waited < 5000 && ReadFileBytes(bytes).find("\033]2;") == std::string::npos; waited += 20)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  r.bytes = ReadFileBytes(bytes);
  const size_t title = r.bytes.find("\033]2;");
  EXPECT_NE(title, std::string::npos) << r.bytes;
  r.bytes = r.bytes.substr(0, title);
  return r;
}

// A settings file that is not there: the terminal is not touched at all, and
// the report names the sample settings the build made (an installed program
// names its installed one) with the command that copies it.
TEST_F(DrillsetE2E, MissingSettingsLeaveTheTerminalAsItWas) {
  fs::remove(folder / "HEBREW.FIL");
  const Refused r = RunRefused(folder);
  EXPECT_EQ(r.status, 2);
  const std::string sample = fs::canonical(samplePath).string();
  EXPECT_EQ(r.bytes,
            "drillset: Runtime error 2: HEBREW.FIL was not found in the current folder; a sample is built as " +
                sample + ": cp " + sample + " .\r\n");
}

// --- One program at a time changes the settings ----------------------------

// Runs a shell command in the folder; its exit status.
int RunIn(const fs::path& folder, const std::string& command) {
  const int status = std::system(("cd '" + folder.string() + "' && " + command).c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A second drillset in the folder is refused before it shows anything, and
// told which process has the file; the first goes on and saves as usual.
TEST_F(DrillsetE2E, SecondCopyAndTheToolAreRefusedWhileOneRuns) {
  const std::vector<Byte> original = ReadFileImage(folder / "HEBREW.FIL");
  TmuxSession first(folder.string(), "sh -c 'echo $$ > first.pid; exec " + ProgramPath("drillset") + "'");
  ASSERT_TRUE(first.WaitForText(" Press any key to continue"));
  const std::string pid = ReadFileBytes(folder / "first.pid");
  ASSERT_FALSE(pid.empty());
  const std::string inUse = "in use by drillset (process " + pid.substr(0, pid.size() - 1) + ")";

  // Refused before it touches the terminal: its only bytes are the report.
  const Refused second = RunRefused(folder);
  EXPECT_EQ(second.status, 5);
  EXPECT_EQ(second.bytes, "drillset: Runtime error 5: HEBREW.FIL is " + inUse + "; end that one first\r\n");

  // The settings tool writing the file is refused the same way.
  const std::string json = (fs::path(DRILL_SOURCE_DIR) / "samples/hebrew.json").string();
  EXPECT_EQ(RunIn(folder, ProgramPath("drillsettings") + " build '" + json + "' HEBREW.FIL 2> tool.err"), 1);
  EXPECT_NE(ReadFileBytes(folder / "tool.err").find(inUse), std::string::npos) << ReadFileBytes(folder / "tool.err");
  EXPECT_EQ(ReadFileImage(folder / "HEBREW.FIL"), original);

  first.SendKeys({"x"});
  ASSERT_TRUE(first.WaitForText("or a # to select."));
  ASSERT_TRUE(QuitFromMenu(first));
  // Once it has ended, the tool may write.
  EXPECT_EQ(RunIn(folder, ProgramPath("drillsettings") + " build '" + json + "' HEBREW.FIL"), 0);
}

// A run without edits writes nothing: the bytes and the times stay.
TEST_F(DrillsetE2E, RunWithoutEditsLeavesTheFileUntouched) {
  const fs::path file = folder / "HEBREW.FIL";
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};  // September 2001
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), old, 0), 0);
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  const std::vector<Byte> original = ReadFileImage(file);

  TmuxSession s(folder.string(), ProgramPath("drillset"));
  ASSERT_TRUE(PassTitle(s));
  ASSERT_TRUE(QuitFromMenu(s));

  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_EQ(ReadFileImage(file), original);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
  EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
  EXPECT_FALSE(fs::exists(folder / "HEBREW.BAK"));
}

// --- Saving past the file size limit ---------------------------------------

// All rows of the screen as one text, so that a report wrapped at the right
// edge reads as one line.
std::string ScreenText(TmuxSession& s) {
  std::string all;
  for (const std::string& line : s.Lines()) all += line;
  return all;
}

// Under a file size limit (ulimit -f, here 512 bytes) below the size of the
// file saved, the save fails as a write on a full disk does, instead of
// SIGXFSZ ending the program with its edits: run-time error 101 with the
// reason, HEBREW.FIL as it was, and nothing half-written beside it. So also
// where it is updated in place (it has another hard link).
TEST_F(DrillsetE2E, SaveBeyondTheFileSizeLimitFailsWithItsError) {
  const std::vector<Byte> original = ReadFileImage(folder / "HEBREW.FIL");
  for (const bool hardLink : {false, true}) {
    SCOPED_TRACE(hardLink ? "updated in place" : "replaced");
    if (hardLink) fs::create_hard_link(folder / "HEBREW.FIL", folder / "other.fil");
    TmuxSession s(folder.string(), "sh -c 'ulimit -f 1 && exec " + ProgramPath("drillset") + "'");
    ASSERT_TRUE(OpenList(s, 6));
    s.SendKeys({"Enter"});  // the first colour, one step to the right
    ASSERT_TRUE(s.WaitForText("Background :"));
    s.SendKeys({"Right", "Enter", "Escape"});
    ASSERT_TRUE(s.WaitForText("or a # to select."));
    s.SendKeys({"Escape"});
    int status = -1;
    ASSERT_TRUE(s.WaitForExit(status)) << s.Capture();
    EXPECT_EQ(status, 101);
    EXPECT_NE(ScreenText(s).find("drillset: Runtime error 101: HEBREW.FIL could not be saved: the new content could "
                                 "not be written (File too large); the old file is unchanged"),
              std::string::npos)
        << s.Capture();
    EXPECT_TRUE(ReadFileImage(folder / "HEBREW.FIL") == original);
    std::set<std::string> entries;
    for (const auto& e : fs::directory_iterator(folder)) entries.insert(e.path().filename().string());
    const std::set<std::string> expected =
        hardLink ? std::set<std::string>{"HEBREW.FIL", "other.fil"} : std::set<std::string>{"HEBREW.FIL"};
    EXPECT_EQ(entries, expected);
  }
}

// The settings tool, too, fails with the error where its output would pass
// the limit, and leaves the file and its backup as they were.
TEST_F(DrillsetE2E, ToolWritingBeyondTheFileSizeLimitFailsWithItsError) {
  WriteFileBytes(folder / "HEBREW.FIL", "old");
  const std::string json = (fs::path(DRILL_SOURCE_DIR) / "samples/hebrew.json").string();
  EXPECT_EQ(RunIn(folder, "(ulimit -f 1 && exec " + ProgramPath("drillsettings") + " build '" + json +
                              "' HEBREW.FIL) 2> tool.err"),
            1);
  EXPECT_EQ(ReadFileBytes(folder / "tool.err"),
            "drillsettings: HEBREW.FIL: cannot be saved: the new content could not be written (File too large); "
            "the old file is unchanged\n");
  EXPECT_EQ(ReadFileBytes(folder / "HEBREW.FIL"), "old");
  EXPECT_FALSE(fs::exists(folder / "HEBREW.BAK"));
}

// Alt+U and Alt+E in a list name what they did; Alt+Q in the main menu asks,
// and Y ends the run with the file as it was and a line that says so.
TEST_F(DrillsetE2E, UndoRedoAndLeavingWithoutSaving) {
  const fs::path file = folder / "HEBREW.FIL";
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  const std::vector<Byte> original = ReadFileImage(file);

  TmuxSession s(folder.string(), ProgramPath("drillset"));
  ASSERT_TRUE(OpenList(s, 6));
  s.SendKeys({"Enter", "Right", "Enter"});
  ASSERT_TRUE(s.WaitForText("[RETURN] to edit."));
  s.SendKeys({"M-u"});
  ASSERT_TRUE(s.WaitForText("Undone: colour 1"));
  s.SendKeys({"M-e"});
  ASSERT_TRUE(s.WaitForText("Redone: colour 1"));
  s.SendKeys({"Escape"});
  ASSERT_TRUE(s.WaitForText("or a # to select."));
  s.SendKeys({"M-q"});
  ASSERT_TRUE(s.WaitForText("Leave without saving this run's changes (Y/N) :"));
  s.SendKeys({"y", "Enter"});
  int status = -1;
  ASSERT_TRUE(s.WaitForExit(status));
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(AnyLineHas(s, "Nothing was saved: HEBREW.FIL is as it was before this run")) << s.Capture();

  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_EQ(ReadFileImage(file), original);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_FALSE(fs::exists(folder / "HEBREW.BAK"));
}

}  // namespace
