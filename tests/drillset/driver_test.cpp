/*
 * Runs the whole program on scripted keys in a temporary folder and checks its screens, how it
 * ends and the settings file it leaves. A test writes HEBREW.FIL, queues the keys and then calls
 * RunDrillset; the first key, 'x', gets past the title screen. script.shots holds one screen for
 * each key read, taken before the key acts, so shots[0] is the title and shots[1] the main menu as
 * it opens. The file's bytes tell whether its content changed, and its inode whether it was
 * written at all.
 */
#include "drillset/driver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "screenlib/colours.h"
#include "screenlib/keys.h"
#include "screenlib/menu.h"
#include "store/settings.h"
#include "store/settingsfile.h"
#include "tests/drillset/smallsettings.h"
#include "tests/support/screentest.h"
#include "tests/support/testkit.h"

namespace fs = std::filesystem;

namespace {

// Where each section of the test file lies: the tool's layout, one after
// another from the end of the header.
constexpr std::uint64_t menusAt = 48, coloursAt = menusAt + MenusBytes, keyboardsAt = coloursAt + ColoursBytes,
                        promptsAt = keyboardsAt + KeyboardSetBytes;

// Gives an empty vector when v ends before at + n, so a saved file that is too short compares
// unequal to the original's section and is not read past its end.
std::vector<Byte> Slice(const std::vector<Byte>& v, std::uint64_t at, int n) {
  if (v.size() < at + n) return {};
  return {v.begin() + static_cast<std::ptrdiff_t>(at), v.begin() + static_cast<std::ptrdiff_t>(at + n)};
}

// Gives each test its own folder as the current one, since the program and the helpers below use
// the settings file and its backup by bare name. `original` keeps the bytes last written by
// WriteSettings, for comparing after a run.
class DriverTest : public ScreenTest {
 protected:
  fs::path folder, previous, settings;
  std::vector<Byte> original;

  void SetUp() override {
    ScreenTest::SetUp();
    // mkdtemp writes the name it chose over the six X's, so it needs a buffer it can change;
    // afterwards `pattern` holds the real path.
    std::string pattern = (fs::temp_directory_path() / "drillset-driver-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    previous = fs::current_path();
    fs::current_path(folder);
    settings = folder / "HEBREW.FIL";
  }
  void TearDown() override {
    // Step out of the folder before it is removed, or the process would be left in a current
    // directory that no longer exists.
    fs::current_path(previous);
    fs::remove_all(folder);
    ScreenTest::TearDown();
  }
  // mainItems is the number of items in the main menu; 0 gives a file the program can load but not
  // show a menu from.
  void WriteSettings(int mainItems) {
    original = MakeSettingsFile(mainItems);
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a run starts. It also replaces what an earlier run in the same test saved.
    std::ofstream(settings, std::ios::binary)
        .write(reinterpret_cast<const char*>(original.data()), static_cast<std::streamsize>(original.size()));
  }
  // RunDrillset returns normally on a regular end; the program's status is 0 then.
  void RunToEnd() { EXPECT_EQ(RunUntilHalt(RunDrillset), -1); }

  std::string Row(size_t shot, int y, int x1, int x2) { return ShotRow(script.shots[shot], y, x1, x2); }
  Byte Attr(size_t shot, int x, int y) { return ShotAttr(script.shots[shot], x, y); }
  // The main menu of 7 items has its items on rows 4, 6, ..., 16.
  bool Highlighted(size_t shot, int item) { return Attr(shot, 7, 2 + 2 * item) == defaultColours[6]; }
};

TEST_F(DriverTest, EscAtTheFirstMenuSavesTheSettingsUnchanged) {
  WriteSettings(7);
  script.Char('x').Key(KeyEsc);
  RunToEnd();
  ASSERT_EQ(script.shots.size(), 2u);
  EXPECT_EQ(Row(0, 5, 31, 45), "University of C");  // the title screen came first
  EXPECT_EQ(Row(1, 1, 4, 18), "Settings Editor");
  EXPECT_EQ(currentKeyboard, 2);
  // A regular end leaves the screen blank.
  for (int y = 1; y <= 25; ++y) EXPECT_EQ(RowText(y), std::string(80, ' ')) << y;

  const std::vector<Byte> saved = ReadFileImage(settings);
  // The sections are compared one by one first, so a failure names the section that differs; the
  // whole file at the end also covers the menus and what follows the prompts. Only the content is
  // checked here, not whether the file was rewritten.
  EXPECT_EQ(Slice(saved, 0, 48), Slice(original, 0, 48));
  EXPECT_EQ(Slice(saved, coloursAt, ColoursBytes), Slice(original, coloursAt, ColoursBytes));
  EXPECT_EQ(Slice(saved, keyboardsAt, KeyboardSetBytes), Slice(original, keyboardsAt, KeyboardSetBytes));
  EXPECT_EQ(Slice(saved, promptsAt, PromptsBytes), Slice(original, promptsAt, PromptsBytes));
  EXPECT_EQ(saved, original);  // panels, help pages and their lines come back where they were
}

TEST_F(DriverTest, FrameLabelsAndMainMenuAreDrawn) {
  WriteSettings(7);
  script.Char('x').Key(KeyEsc);
  RunToEnd();
  EXPECT_EQ(Row(1, 1, 1, 3), "\xC9\xCD\xCD");
  EXPECT_EQ(Row(1, 20, 1, 2), "\xC8\xCD");
  // One joint at each side and 78 line characters between them fill the 80 columns.
  EXPECT_EQ(Row(1, 18, 1, 80), "\xC7" + std::string(78, '\xC4') + "\xB6");
  EXPECT_EQ(Attr(1, 1, 18), defaultColours[1]);
  EXPECT_EQ(Row(1, 23, 2, 7), " Help ");
  EXPECT_EQ(Row(1, 23, 73, 78), " Quit ");
  EXPECT_EQ(Row(1, 22, 73, 78), " ESC  ");
  EXPECT_EQ(Row(1, 4, 7, 12), "Panels");
  EXPECT_EQ(Row(1, 16, 7, 13), "Nothing");
  EXPECT_TRUE(Highlighted(1, 1));
  EXPECT_EQ(Row(1, 4, 45, 51), "Welcome");  // the panel of item 1
  EXPECT_EQ(Attr(1, 60, 10), 0x1F);
}

TEST_F(DriverTest, SeventhItemRedisplaysTheMenu) {
  WriteSettings(7);
  // '7' only moves the highlight, as shots[2] shows; Enter executes the item, and shots[3] is the
  // menu drawn anew with item 1 highlighted.
  script.Char('x').Char('7').Key(KeyEnter).Key(KeyEsc);
  RunToEnd();
  ASSERT_EQ(script.shots.size(), 4u);  // title and three menu keys: nothing else opened
  EXPECT_TRUE(Highlighted(2, 7));
  EXPECT_TRUE(Highlighted(3, 1));
  EXPECT_FALSE(Highlighted(3, 7));
  EXPECT_EQ(Row(3, 23, 73, 78), " Quit ");
  EXPECT_EQ(Row(3, 4, 7, 12), "Panels");
}

TEST_F(DriverTest, AfterAListScreenTheFirstItemIsHighlightedAgain) {
  WriteSettings(7);
  // Down and Enter open item 2, the first Esc leaves its list and the second ends the program from
  // the menu.
  script.Char('x').Key(KeyDown).Key(KeyEnter).Key(KeyEsc).Key(KeyEsc);
  RunToEnd();
  ASSERT_EQ(script.shots.size(), 5u);
  EXPECT_TRUE(Highlighted(2, 2));
  // The list of help pages, with the Esc box reading Go Back.
  EXPECT_EQ(Row(3, 2, 3, 13), "  Main help");
  EXPECT_EQ(Row(3, 23, 73, 78), "  Go  ");
  EXPECT_EQ(Row(3, 24, 73, 78), " Back ");
  EXPECT_EQ(Row(3, 18, 1, 3), "\xC7\xC4\xC4");  // the frame stays
  EXPECT_EQ(Row(3, 23, 2, 7), " Help ");
  EXPECT_TRUE(Highlighted(4, 1));
  EXPECT_FALSE(Highlighted(4, 2));
  EXPECT_EQ(Row(4, 23, 73, 78), " Quit ");
  // "Go Back" takes two rows of the box and "Quit" only one, so the second row must be blanked on
  // the way back.
  EXPECT_EQ(Row(4, 24, 73, 78), "      ");
}

TEST_F(DriverTest, MainMenuWithoutItemsEndsWithoutSaving) {
  WriteSettings(0);
  struct stat before {};
  ASSERT_EQ(stat(settings.c_str(), &before), 0);
  script.Char('x');
  // A result of 0 is a halt with code 0, unlike the -1 of a normal return that RunToEnd expects.
  EXPECT_EQ(RunUntilHalt(RunDrillset), 0);
  bool found = false;
  for (int y = 1; y <= 25; ++y) found = found || RowText(y, 1, 35) == "ERROR : ACCESS OF NON-EXISTANT MENU";
  EXPECT_TRUE(found);
  // Saving replaces the file; the same inode means it was not written.
  struct stat after {};
  ASSERT_EQ(stat(settings.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ReadFileImage(settings), original);
}

// Edits in two lists: colour 1 picked anew, a character typed on help page 1.
void QueueEdits(ScriptBackend& script) {
  // Six keys: item 6, Enter to open the list, Enter to open the picker on colour 1, Right, Enter
  // to accept, Esc back to the menu.
  script.Char('6').Key(KeyEnter).Key(KeyEnter).Key(KeyRight).Key(KeyEnter).Key(KeyEsc);
  // Six keys again, the two Escs leaving the editor and then the list. This is the later change,
  // so it is the first one undone.
  script.Char('2').Key(KeyEnter).Key(KeyEnter).Char('z').Key(KeyEsc).Key(KeyEsc);
}

// The run's report after the end: the code and the line printed then.
ProgramHalt RunToHalt() {
  // Catches the halt itself because the tests need its report as well as its code, which is all
  // that RunUntilHalt returns. -1 stands for a normal return here too.
  try {
    RunDrillset();
  } catch (const ProgramHalt& halt) {
    return halt;
  }
  return ProgramHalt{-1, ""};
}

// The prompt row of a shot without the blanks around its text.
std::string PromptOf(const ScreenCopy& shot) {
  std::string s = ShotRow(shot, 19, 2, 79);
  // On a blank row the erase removes everything; find_last_not_of then gives npos, npos + 1 is 0,
  // and the result is an empty string.
  s.erase(0, s.find_first_not_of(' '));
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

bool HasBackup() { return fs::exists("HEBREW.BAK") || fs::exists("hebrew.bak"); }

TEST_F(DriverTest, AltQWithoutChangesEndsAtOnceAndWritesNothing) {
  WriteSettings(7);
  struct stat before {};
  ASSERT_EQ(stat(settings.c_str(), &before), 0);
  // A list opened and left, and an undo with nothing to undo (the bell).
  script.Char('x').Char('6').Key(KeyEnter).Key(KeyEsc).Scan(ChordUndo).Scan(ChordQuit);
  RunToEnd();
  // Six keys were queued and six read; a question before leaving would have asked for more.
  EXPECT_EQ(script.shots.size(), 6u);  // no question
  EXPECT_EQ(script.bells, 1);
  struct stat after {};
  ASSERT_EQ(stat(settings.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ReadFileImage(settings), original);
  for (int y = 1; y <= 25; ++y) EXPECT_EQ(RowText(y), std::string(80, ' ')) << y;
}

TEST_F(DriverTest, AltQWithChangesAsksAndYLeavesTheFileAsItWas) {
  WriteSettings(7);
  struct stat before {};
  ASSERT_EQ(stat(settings.c_str(), &before), 0);
  script.Char('x');
  QueueEdits(script);
  // The title's key and the two edits of six keys each come first, so shots[13] is the menu before
  // the first Alt+Q. shots[14] shows the question, shots[16] the menu again after N, and shots[17]
  // the question asked the second time.
  const size_t question = 1 + 6 + 6;
  script.Scan(ChordQuit).Char('n').Key(KeyEnter);  // N: back to the menu
  script.Scan(ChordQuit).Char('y').Key(KeyEnter);
  const ProgramHalt end = RunToHalt();
  EXPECT_EQ(end.code, 0);
  EXPECT_EQ(end.report, "Nothing was saved: HEBREW.FIL is as it was before this run");
  ASSERT_EQ(script.shots.size(), question + 6);
  EXPECT_EQ(Row(question + 1, 19, 3, 49), "Leave without saving this run's changes (Y/N) :");
  EXPECT_EQ(Attr(question + 1, 3, 19), defaultColours[9]);
  EXPECT_EQ(PromptOf(script.shots[question + 3]), "Press \x18,\x19 or a # to select.  [RETURN] to execute.");
  EXPECT_EQ(Row(question + 4, 19, 3, 49), "Leave without saving this run's changes (Y/N) :");
  struct stat after {};
  ASSERT_EQ(stat(settings.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ReadFileImage(settings), original);
  EXPECT_FALSE(HasBackup());
  for (int y = 1; y <= 25; ++y) EXPECT_EQ(RowText(y), std::string(80, ' ')) << y;
}

TEST_F(DriverTest, UndoingEveryChangeWritesNothingAndRedoingThemSavesWhatTheEditsAlone) {
  WriteSettings(7);
  script.Char('x');
  QueueEdits(script);
  script.Key(KeyEsc);
  RunToEnd();
  const std::vector<Byte> edited = ReadFileImage(settings);
  // Guards the rest of the test: if the edits changed nothing, the comparisons below would prove
  // nothing.
  ASSERT_NE(edited, original);

  WriteSettings(7);
  // Clears away the first run's backup, so that HasBackup below speaks for the second run alone.
  fs::remove("HEBREW.BAK");
  struct stat before {};
  ASSERT_EQ(stat(settings.c_str(), &before), 0);
  // The index worked out below counts from the end of this run's shots.
  script.shots.clear();
  script.Char('x');
  QueueEdits(script);
  // Both undos are given at the main menu, after the lists are closed, so the history must reach
  // across lists.
  script.Scan(ChordUndo).Scan(ChordUndo).Key(KeyEsc);
  RunToEnd();
  struct stat after {};
  ASSERT_EQ(stat(settings.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ReadFileImage(settings), original);
  EXPECT_FALSE(HasBackup());
  // The main menu names each step it undid on the prompt line.
  const size_t undone = script.shots.size() - 2;
  // The run reads 16 keys, so `undone` is 14: the screen before the second undo, which still names
  // the first. The next shot, before Esc, names the second. The order is the reverse of the edits.
  EXPECT_EQ(PromptOf(script.shots[undone]), "Undone: help page 1");
  EXPECT_EQ(PromptOf(script.shots[undone + 1]), "Undone: colour 1");

  WriteSettings(7);
  script.Char('x');
  QueueEdits(script);
  // Two undos and two redos bring back both changes, so the saved file must equal, byte for byte,
  // the one from the edits alone.
  script.Scan(ChordUndo).Scan(ChordUndo).Scan(ChordRedo).Scan(ChordRedo).Key(KeyEsc);
  RunToEnd();
  EXPECT_EQ(ReadFileImage(settings), edited);
}

TEST_F(DriverTest, MissingSettingsFileEndsWithRuntimeError2BeforeTheTitle) {
  // No settings file is written in this test. The halt comes before any key is read, so there are
  // no shots, not even of the title.
  EXPECT_EQ(RunUntilHalt(RunDrillset), 2);
  EXPECT_TRUE(script.shots.empty());
}

}  // namespace
