// Pictures of the settings: the screens as the programs draw them, each cell
// the font's glyph in the PC colours.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "store/glyphs.h"
#include "tests/support/picturecheck.h"
#include "tests/tools/tooltest.h"
#include "tools/pictures/picturecommands.h"
#include "tools/pictures/renderscreens.h"
#include "tools/pictures/unifont.h"
#include "tools/toolerror.h"

namespace {

// The font is parsed on the first call and kept in a function-local static, so later tests share
// one copy and the returned reference stays valid.
const HexGlyphs& Font() {
  static const HexGlyphs font = ReadHexGlyphs(DefaultUnifontPath);
  return font;
}

// Runs the render command as "render SETTINGS WHAT... OUT.png" and returns the bytes of the PNG.
// The --scale option is added only for a scale other than 1, so ordinary calls also exercise the
// default. A non-void helper can't use ASSERT, so a failed run is recorded with its error text and
// the read still follows.
std::string Render(const std::vector<std::string>& what, const std::string& settings, int scale = 1) {
  ScratchDir dir;
  std::vector<std::string> args = {"render", settings};
  args.insert(args.end(), what.begin(), what.end());
  args.push_back(dir / "out.png");
  if (scale != 1) args.insert(args.end(), {"--scale", std::to_string(scale)});
  std::string out, err;
  EXPECT_EQ(RunSettingsTool(args, out, err), 0) << err;
  return ReadBytesOf(dir / "out.png");
}

// Cells are stored row by row as two bytes, the character and then its attribute, so the character
// of cell (x, row) is at 2 * (row * columns + x). Both x1 and x2 are 0-based and included. The
// bytes are returned without code page conversion and without a bounds check, so the range must
// lie inside the grid.
std::string GridRow(const CellGrid& grid, int row, int x1, int x2) {
  std::string text;
  for (int x = x1; x <= x2; ++x) text += static_cast<char>(grid.cells[2 * (row * grid.columns + x)]);
  return text;
}

// Cells that the sample's main menu shows, known from its settings: the menu
// title in colour 3, the frame corner in colour 2, the highlighted first
// item in colour 7, a key name in colour 12.
struct KnownCell {
  // Turned to 0-based before use: (80, 25) is the last cell, column 79 of row 24.
  int x, y;  // 1-based
  // The low four bits of attr are the foreground and bits 4 to 6 the background: 0x1F is colour 15
  // on 1, 0x40 is colour 0 on 4.
  Byte ch, attr;
};
// These values are written out by hand so that the picture is also held against something other
// than DrawPicture, which supplies the expected cells for the full comparison.
constexpr KnownCell mainMenuCells[] = {{1, 1, 0xC9, 0x04}, {4, 1, 'S', 0x1F},  {7, 5, 'P', 0x1F},
                                       {8, 5, 'a', 0x1F},  {4, 22, 'F', 0x40}, {80, 25, ' ', 0x0F}};

TEST(Render, MainScreenCellsAreTheFontsGlyphsInThePcColours) {
  const std::string png = Render({"screen", "main"}, SampleFilePath());
  const RgbImage image = DecodePngRgb(png);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 400);
  for (const KnownCell& cell : mainMenuCells) {
    SCOPED_TRACE("cell " + std::to_string(cell.x) + "," + std::to_string(cell.y));
    // The byte is first turned into a code point of page 862, because the font is keyed by code
    // point. Masking the background with 7 leaves out the attribute's top bit.
    EXPECT_EQ(CellMismatches(image, cell.x - 1, cell.y - 1, Font().at(GlyphOf(cell.ch, 862)), cell.attr & 0x0F,
                             (cell.attr >> 4) & 7),
              0);
  }
  // Every other cell too, against the screen the editor draws.
  const CellGrid grid = DrawPicture({PictureRequest::Kind::MainScreen}, AsBytes(ReadBytesOf(SampleFilePath())));
  // Wrong cells are counted rather than reported one by one, so a general drawing error gives one
  // failure and not up to 2000.
  int wrongCells = 0;
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 80; ++x) {
      const Byte ch = grid.cells[2 * (y * 80 + x)], attr = grid.cells[2 * (y * 80 + x) + 1];
      if (CellMismatches(image, x, y, Font().at(GlyphOf(ch, 862)), attr & 0x0F, (attr >> 4) & 7) != 0) ++wrongCells;
    }
  EXPECT_EQ(wrongCells, 0);
}

// Pixel (x, y) of the large picture must equal pixel (x / 2, y / 2) of the small one: with integer
// division columns 6 and 7 both come from column 3. The sizes are asserted first because they keep
// those lookups inside the smaller image.
TEST(Render, ScaleTwoDoublesEveryPixel) {
  const RgbImage one = DecodePngRgb(Render({"panel", "1"}, SampleFilePath()));
  const RgbImage two = DecodePngRgb(Render({"panel", "1"}, SampleFilePath(), 2));
  ASSERT_EQ(one.width, 32 * 8);
  ASSERT_EQ(one.height, 12 * 16);
  ASSERT_EQ(two.width, 2 * one.width);
  ASSERT_EQ(two.height, 2 * one.height);
  int differ = 0;
  for (int y = 0; y < two.height; ++y)
    for (int x = 0; x < two.width; ++x) differ += two.At(x, y) != one.At(x / 2, y / 2);
  EXPECT_EQ(differ, 0);
}

// The same settings file is rendered twice, and only the environment differs. Byte 0x80 is alef,
// U+05D0, in page 862 but U+00C7 in page 437, so a changed glyph shows that the page is applied
// when drawing and not stored with the picture.
TEST(Render, DisplayCodePageChoosesTheGlyphs) {
  ScratchDir dir;
  const std::string copy = dir / "HEBREW.FIL";
  WriteBytesTo(copy, ReadBytesOf(SampleFilePath()));
  // SGR 97 is bright white, PC colour 15. SGR 41 is red, which is number 1 in ANSI order but 4 in
  // PC order, hence the 15 and 4 expected below.
  WriteBytesTo(dir / "alef.txt", "\x1b[0;97;41m\xD7\x90");  // alef, byte 0x80, white on red
  std::string out, err;
  ASSERT_EQ(RunSettingsTool({"import", copy, "panel", "1", dir / "alef.txt"}, out, err), 0) << err;
  const RgbImage hebrew = DecodePngRgb(Render({"panel", "1"}, copy));
  EXPECT_EQ(CellMismatches(hebrew, 0, 0, Font().at(0x05D0), 15, 4), 0);
  // The environment belongs to the whole process, so the variable is removed again right after the
  // render to keep it from reaching later tests.
  setenv("DRILL_CODEPAGE", "437", 1);
  const RgbImage plain = DecodePngRgb(Render({"panel", "1"}, copy));
  unsetenv("DRILL_CODEPAGE");
  EXPECT_EQ(CellMismatches(plain, 0, 0, Font().at(0x00C7), 15, 4), 0);
}

// One expected piece of text on one screen. The text must be exactly x2 - x1 + 1 characters long,
// since GridRow includes both ends: columns 3 to 17 hold the 15 characters of "Settings editor".
// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct ScreenText {
  const char* name;
  PictureRequest request;
  int row;  // 0-based in the picture
  int x1, x2;
  const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScreenText. Without it a failure would print the parameter as raw bytes.
void PrintTo(const ScreenText& s, std::ostream* os) { *os << s.name; }

class RenderedScreens : public ::testing::TestWithParam<ScreenText> {};

TEST_P(RenderedScreens, ShowWhatTheProgramDraws) {
  const ScreenText& s = GetParam();
  // The grid is taken straight from DrawPicture, without a PNG, so these cases check characters
  // and positions but not glyphs or colours.
  const CellGrid grid = DrawPicture(s.request, AsBytes(ReadBytesOf(SampleFilePath())));
  EXPECT_EQ(GridRow(grid, s.row, s.x1, s.x2), s.text);
}

using Kind = PictureRequest::Kind;
INSTANTIATE_TEST_SUITE_P(
    Sample, RenderedScreens,
    ::testing::Values(ScreenText{"Title", {Kind::TitleScreen}, 20, 26, 51, " Press any key to continue"},
                      ScreenText{"MainMenuTitle", {Kind::MainScreen}, 0, 3, 17, "Settings editor"},
                      ScreenText{"KeyboardList", {Kind::ListScreen, 3}, 1, 4, 10, "English"},
                      ScreenText{"HelpOverTheMainMenu", {Kind::HelpScreen, 1}, 0, 63, 75, "Page  1 of  1"},
                      ScreenText{"HelpText", {Kind::HelpText, 2}, 0, 0, 0, "A"},
                      ScreenText{"Panel", {Kind::Panel, 1}, 0, 2, 15, "PANEL PICTURES"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Render, HelpTextTurnsToTheScreenPageAsked) {
  ScratchDir dir;
  const std::string copy = dir / "HEBREW.FIL";
  WriteBytesTo(copy, ReadBytesOf(SampleFilePath()));
  std::string art;
  for (int i = 1; i <= 40; ++i) art += "line " + std::to_string(i) + "\n";
  WriteBytesTo(dir / "long.txt", art);
  std::string out, err;
  ASSERT_EQ(RunSettingsTool({"import", copy, "help", "1", dir / "long.txt"}, out, err), 0) << err;
  const std::vector<Byte> settings = AsBytes(ReadBytesOf(copy));
  const CellGrid page3 = DrawPicture({Kind::HelpText, 1, 3}, settings);
  EXPECT_EQ(GridRow(page3, 0, 0, 6), "line 37");
  EXPECT_EQ(GridRow(page3, 4, 0, 6), "       ");
  const CellGrid screen = DrawPicture({Kind::HelpScreen, 1, 2}, settings);
  EXPECT_EQ(GridRow(screen, 0, 63, 75), "Page  2 of  3");
  EXPECT_THROW(DrawPicture({Kind::HelpText, 1, 4}, settings), ToolError);
}

TEST(Unifont, ReadsNarrowAndWideGlyphsAndNamesFaults) {
  // Each glyph has 16 rows, so 32 hex digits make it 8 pixels wide and 64 make it 16. The highest
  // bit is the leftmost pixel: row 4 of U+0041 is 0x18, which sets columns 3 and 4 and leaves
  // column 0 clear.
  const std::string hex =
      "0041:0000000018242442427E424242420000\n"
      "4E00:0000000000000000000000000000000000000000000000000000000000007FFE\n";
  const GlyphSet glyphs = ParseUnifontHex(hex, {0x41, 0x4E00}, "test.hex");
  EXPECT_EQ(glyphs.at(0x41).width, 8);
  EXPECT_TRUE(glyphs.at(0x41).Pixel(3, 4));
  EXPECT_FALSE(glyphs.at(0x41).Pixel(0, 4));
  EXPECT_EQ(glyphs.at(0x4E00).width, 16);
  EXPECT_TRUE(glyphs.at(0x4E00).Pixel(1, 15));
  try {
    ParseUnifontHex(hex + "0042:12\n", {0x41}, "test.hex");
    FAIL() << "a short bitmap was taken";
  } catch (const ToolError& e) {
    EXPECT_EQ(ErrorText(e), "test.hex: line 3 is not a glyph of the .hex format (CODE:HEXBITS)");
  }
  try {
    // A well-formed font still fails when a requested code point is absent, and the message names
    // that one rather than U+0041, which is present.
    ParseUnifontHex(hex, {0x41, 0x05D0}, "test.hex");
    FAIL() << "a missing glyph was not noticed";
  } catch (const ToolError& e) {
    EXPECT_EQ(ErrorText(e), "test.hex: the font has no glyph for U+05D0");
  }
}

}  // namespace
