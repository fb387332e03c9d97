// The settings editor on the sample settings, in tmux at 80x25: the title,
// the main menu with its panel, help, a list screen, and the save at the end.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "screenlib/float48.h"
#include "screenlib/settings.h"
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

// A settings file that is not there: the terminal keeps what it showed, and
// the report follows it.
TEST_F(DrillsetE2E, MissingSettingsLeaveTheTerminalAsItWas) {
  fs::remove(folder / "HEBREW.FIL");
  TmuxSession s(folder.string(), "echo shown-before; " + ProgramPath("drillset"));
  int status = -1;
  ASSERT_TRUE(s.WaitForExit(status));
  EXPECT_EQ(status, 2);
  ASSERT_TRUE(s.WaitForText("Runtime error 2: HEBREW.FIL was not found"));
  EXPECT_TRUE(AnyLineHas(s, "shown-before"));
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

  TmuxSession second(folder.string(), "echo shown-before; " + ProgramPath("drillset"));
  int status = -1;
  ASSERT_TRUE(second.WaitForExit(status, 10000)) << second.Capture();
  EXPECT_EQ(status, 5);
  EXPECT_TRUE(AnyLineHas(second, "shown-before"));
  EXPECT_TRUE(AnyLineHas(second, "HEBREW.FIL is " + inUse)) << second.Capture();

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
