// The settings tool's pictures against the real editor in tmux: the rendered
// main screen holds, cell for cell, the glyph and colours the terminal shows;
// art drawn by hand and imported shows beside its menu item.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/drillsetsteps.h"
#include "tests/e2e/tmuxsession.h"
#include "tests/support/picturecheck.h"
#include "tests/support/testkit.h"

namespace fs = std::filesystem;

namespace {

// Runs the settings tool and the editor on the same settings file and compares what each shows.
// Each test starts from a fresh copy of the sample in its own scratch folder, so an import changes
// only that copy. One test renders the main screen to PNG and checks it against the terminal's
// cells. The others import a panel and look for it in the editor, or export one, print it with cat
// and compare the two screens.
const fs::path samplePath = fs::path(DRILL_BINARY_DIR) / "samples" / "HEBREW.FIL";
const char* const unifontPath = "/usr/share/unifont/unifont.hex";

// The lead byte gives the sequence length and each later byte adds six bits: D7 9D gives 0x17 << 6
// | 0x1D = 0x5DD. Empty text counts as a blank; the input must be well-formed UTF-8, as nothing
// here checks it.
char32_t FirstCodePoint(const std::string& utf8) {
  const auto b = [&utf8](size_t i) { return static_cast<unsigned char>(utf8[i]); };
  if (utf8.empty()) return ' ';
  if (b(0) < 0x80) return b(0);
  if (b(0) < 0xE0) return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
  if (b(0) < 0xF0) return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
  return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
}

// Returns the raw status from std::system, not a decoded exit code, so compare it only with 0.
int RunTool(const std::string& arguments) {
  return std::system((ProgramPath("drillsettings") + " " + arguments + " 2>&1").c_str());
}

class PicturesE2E : public ::testing::Test {
 protected:
  ScratchFolder scratch;
  // Must stay declared after scratch, since members are initialised in declaration order.
  fs::path folder = scratch.Path();  // holds a copy of the sample settings
  void SetUp() override {
    ASSERT_TRUE(fs::exists(samplePath)) << samplePath << " is built with the sample settings";
    fs::copy_file(samplePath, folder / "HEBREW.FIL");
  }
};

TEST_F(PicturesE2E, RenderedMainScreenIsWhatTheTerminalShows) {
  TmuxSession s(folder.string(), ProgramPath("drillset"));
  ASSERT_TRUE(PassTitle(s));
  const TermScreen shown = Cells(s);

  const fs::path png = folder / "main.png";
  ASSERT_EQ(RunTool("render " + (folder / "HEBREW.FIL").string() + " screen main " + png.string()), 0);
  const RgbImage image = DecodePngRgb(ReadFileBytes(png));
  // 80 by 25 cells of 8 by 16 pixels.
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 400);
  const HexGlyphs font = ReadHexGlyphs(unifontPath);
  int wrong = 0;
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 80; ++x) {
      const TermCell& cell = shown[y][x];
      const char32_t glyph = FirstCodePoint(cell.glyph);
      const int fg = PcForeground(cell), bg = PcBackground(cell);
      ASSERT_TRUE(font.count(glyph)) << "cell " << x + 1 << "," << y + 1;
      ASSERT_GE(fg, 0) << "the terminal shows cell " << x + 1 << "," << y + 1 << " in its default colour";
      ASSERT_GE(bg, 0) << "the terminal shows cell " << x + 1 << "," << y + 1 << " in its default colour";
      if (CellMismatches(image, x, y, font.at(glyph), fg, bg) != 0) {
        ++wrong;
        ADD_FAILURE() << "cell " << x + 1 << "," << y + 1 << " (" << cell.glyph << ") differs in the picture";
        // Gives up at the sixth differing cell, so a wholly wrong picture does not flood the log.
        if (wrong > 5) return;
      }
    }
  s.SendKeys({"Escape"});
}

TEST_F(PicturesE2E, HandDrawnArtShowsBesideItsMenuItem) {
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // import reads it.
  std::ofstream(folder / "hand.txt") << "┌────────┐\n"
                                        "│ \x1b[1;33mםולש\x1b[0m   │\n"
                                        "└────────┘\n";
  ASSERT_EQ(RunTool("import " + (folder / "HEBREW.FIL").string() + " panel 1 " + (folder / "hand.txt").string()), 0);

  TmuxSession s(folder.string(), ProgramPath("drillset"));
  ASSERT_TRUE(PassTitle(s));
  const std::vector<std::string> lines = s.Lines();
  EXPECT_EQ(Columns(lines[3], 45, 54), "┌────────┐");
  EXPECT_EQ(Columns(lines[4], 45, 54), "│ םולש   │");
  EXPECT_EQ(Columns(lines[5], 45, 54), "└────────┘");
  const TermScreen cells = Cells(s);
  // Indexes count from 0, so this is row 5, column 47: the first letter, after the frame at 45 and
  // a blank at 46.
  EXPECT_EQ(PcForeground(cells[4][46]), 14);  // the Hebrew word in bright yellow
  s.SendKeys({"Escape"});
}

TEST_F(PicturesE2E, Utf8ExportShownByCatIsThePanelAsTheEditorShowsIt) {
  const fs::path art = folder / "panel.txt";
  // Panel 5, beside the fifth main-menu item, holds Hebrew.
  ASSERT_EQ(RunTool("export " + (folder / "HEBREW.FIL").string() + " panel 5 " + art.string() + " --utf8"), 0);
  TmuxSession cat(folder.string(), "cat " + art.string());
  int status = -1;
  // Once cat has ended, the whole panel has been printed and can be captured.
  ASSERT_TRUE(cat.WaitForExit(status));
  ASSERT_EQ(status, 0);
  const TermScreen printed = Cells(cat);

  TmuxSession s(folder.string(), ProgramPath("drillset"));
  ASSERT_TRUE(PassTitle(s));
  s.SendKeys({"5"});
  ASSERT_TRUE(s.WaitForText("PROMPT LIST B"));
  const TermScreen shown = Cells(s);
  // The panel stands at columns 45..76 from row 4, its lines one a row.
  for (int row = 0; row < 11; ++row)
    for (int x = 0; x < 32; ++x) {
      SCOPED_TRACE("panel row " + std::to_string(row + 1) + ", column " + std::to_string(x + 1));
      const TermCell& a = printed[row][x];
      // Panel cell 0,0 is shown[3][44], and the last, row 10 and x 31, is shown[13][75].
      const TermCell& b = shown[3 + row][44 + x];
      ASSERT_EQ(a.glyph, b.glyph);
      ASSERT_EQ(PcForeground(a), PcForeground(b));
      ASSERT_EQ(PcBackground(a), PcBackground(b));
    }
  s.SendKeys({"Escape"});
}

}  // namespace
