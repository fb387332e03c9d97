// The test kit's own checks: the pictures other tests compare must be right.
#include "tests/support/testkit.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "screenlib/colours.h"
#include "store/console.h"
#include "tests/support/screentest.h"

namespace {

class TestKit : public ScreenTest {};

TEST_F(TestKit, PictureShowsTheDisplayCodePageAndDropsTrailingBlanks) {
  MoveCursor(2, 1);
  TextAttr = 0x1F;
  // Code page 862 shows these first three bytes as alef, a double corner and an up arrow.
  PutText("\x80\xC9\x18 a");
  MoveCursor(1, 2);
  TextAttr = 0x4E;
  PutText("x");
  // The picture opens with a line break so that it can be compared with a raw string. The blank in
  // column 1 stays, while columns 7 and 8 are dropped.
  EXPECT_EQ(Picture({1, 1, 8, 2}), "\n א╔↑ a\nx\n");
  EXPECT_EQ(AttrPicture({1, 1, 6, 2}), "\n071F1F1F1F1F\n4E0707070707\n");
  // An attribute without a letter in the map, here 0x4E, shows as a question mark.
  EXPECT_EQ(AttrPicture({1, 1, 6, 2}, {{0x1F, 'w'}, {0x07, '.'}}), "\n.wwwww\n?.....\n");
  // An area reaching past the screen is cut to it.
  EXPECT_EQ(Picture({80, 25, 5, 5}), "\n\n");
}

TEST(ScratchFolder, IsCurrentWhileItLivesAndGoneAfter) {
  const auto before = std::filesystem::current_path();
  std::filesystem::path made;
  {
    ScratchFolder dir;
    made = dir.Path();
    EXPECT_EQ(std::filesystem::current_path(), made);
    // The explicit length keeps the zero byte, at which a plain literal would end.
    WriteFileBytes("HEBREW.FIL", std::string("a\0b", 3));
    EXPECT_EQ(ReadFileBytes(dir / "HEBREW.FIL"), std::string("a\0b", 3));
  }
  EXPECT_EQ(std::filesystem::current_path(), before);
  EXPECT_FALSE(std::filesystem::exists(made));
}

TEST(TestName, JoinsWordsInCapitals) {
  EXPECT_EQ(TestName("a single blank kept"), "ASingleBlankKept");
  EXPECT_EQ(TestName("helpPages.2.lines"), "HelpPages2Lines");
  EXPECT_EQ(TestName(""), "Case");
}

}  // namespace
