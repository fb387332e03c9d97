#include "drillset/driver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "store/settingsfile.h"
#include "screenlib/colours.h"
#include "screenlib/keys.h"
#include "screenlib/menu.h"
#include "store/settings.h"
#include "tests/support/screentest.h"
#include "tests/drillset/smallsettings.h"
#include "tests/support/testkit.h"

namespace fs = std::filesystem;

namespace {

// Where each section of the test file lies: the tool's layout, one after
// another from the end of the header.
constexpr std::uint64_t menusAt = 48, coloursAt = menusAt + MenusBytes, keyboardsAt = coloursAt + ColoursBytes,
                        promptsAt = keyboardsAt + KeyboardSetBytes;

std::vector<Byte> Slice(const std::vector<Byte>& v, std::uint64_t at, int n) {
  if (v.size() < at + n) return {};
  return {v.begin() + static_cast<std::ptrdiff_t>(at), v.begin() + static_cast<std::ptrdiff_t>(at + n)};
}

class DriverTest : public ScreenTest {
 protected:
  fs::path folder, previous, settings;
  std::vector<Byte> original;

  void SetUp() override {
    ScreenTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "drillset-driver-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    previous = fs::current_path();
    fs::current_path(folder);
    settings = folder / "HEBREW.FIL";
  }
  void TearDown() override {
    fs::current_path(previous);
    fs::remove_all(folder);
    ScreenTest::TearDown();
  }
  void WriteSettings(int mainItems) {
    original = MakeSettingsFile(mainItems);
    std::ofstream(settings, std::ios::binary).write(reinterpret_cast<const char*>(original.data()),
                                                    static_cast<std::streamsize>(original.size()));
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
  for (int y = 1; y <= 25; ++y) EXPECT_EQ(RowText(y), std::string(80, ' ')) << y;

  const std::vector<Byte> saved = ReadFileImage(settings);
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
  EXPECT_EQ(Row(4, 24, 73, 78), "      ");
}

TEST_F(DriverTest, MainMenuWithoutItemsEndsWithoutSaving) {
  WriteSettings(0);
  struct stat before {};
  ASSERT_EQ(stat(settings.c_str(), &before), 0);
  script.Char('x');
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

TEST_F(DriverTest, MissingSettingsFileEndsWithRuntimeError2BeforeTheTitle) {
  EXPECT_EQ(RunUntilHalt(RunDrillset), 2);
  EXPECT_TRUE(script.shots.empty());
}

}  // namespace
