// The picture editors of the settings editor in tmux at 80x25, on a settings
// file written byte by byte here: a panel and a help page edited with typed
// and pasted text, Hebrew and PC glyphs, painting and a new background; a
// colour chosen in the colour list. The saved lines are compared with the
// packed bytes they must hold, and the panel shows beside the menu once the
// program starts again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/packedline.h"
#include "tests/e2e/drillsetsteps.h"
#include "tests/e2e/tmuxsession.h"
#include "tests/support/hebrewfile.h"
#include "tests/support/testkit.h"

namespace fs = std::filesystem;

namespace {

constexpr Byte panelBackground = 0x1F, helpBackground = 0x1E;
constexpr std::uint64_t MenusAt = 400, ColoursAt = 1920, KeyboardsAt = 2880, PromptsAt = 3796, PanelsAt = 6240,
                        HelpPagesAt = 7560, MainItemsAt = 9810, LineAreaAt = 10200;

// A packed line of text in one attribute over `cells` cells (run, end, text).
std::string Packed(Byte attr, int cells, const std::string& text) {
  return std::string{static_cast<char>(attr), static_cast<char>(cells), '\0', '\0'} + text;
}

HebrewFile EditorSettings() {
  HebrewFile f;
  f.Reach(LineAreaAt);
  const std::uint64_t sections[8] = {0, MenusAt, ColoursAt, KeyboardsAt, PromptsAt, PanelsAt, HelpPagesAt, LineAreaAt};
  for (int k = 0; k < 8; ++k) f.PutSectionPos(k, sections[k]);
  for (int i = 0; i < 20 * 76; ++i) f.PutByte(MenusAt + i, 0);
  for (int i = 0; i < 30 * 44; ++i) f.PutByte(PanelsAt + i, 0);
  for (int i = 0; i < 30 * 75; ++i) f.PutByte(HelpPagesAt + i, 0);
  for (int i = 0; i < 2444; ++i) f.PutByte(PromptsAt + i, 0);
  for (int i = 1; i <= 20; ++i) f.PutPos(MenusAt + (i - 1) * 76 + 62, 0);
  for (int i = 1; i <= 30; ++i) f.PutPos(PanelsAt + (i - 1) * 44 + 32, 0);
  for (int i = 1; i <= 30; ++i) f.PutPos(HelpPagesAt + (i - 1) * 75 + 63, 0);

  // The main menu: item n opens list n; item 1 shows panel 1 and help page 1.
  const std::uint64_t m = MenusAt + 3 * 76;
  f.PutString(m, 30, "Main");
  f.PutString(m + 31, 30, "Settings editor");
  f.PutPos(m + 62, MainItemsAt);
  f.PutWord(m + 68, 6);
  f.PutWord(m + 70, 16);
  const char* items[6] = {"Panels", "Help pages", "Keyboards", "Prompts A", "Prompts B", "Colours"};
  for (int i = 0; i < 6; ++i) {
    f.PutString(MainItemsAt + 43 * i, 40, items[i]);
    f.PutWord(MainItemsAt + 43 * i + 41, i == 0 ? 1 : 0);
  }

  const Byte attrs[16] = {0x0F, 0x04, 0x1F, 0x0F, 0x20, 0x0F, 0x1F, 0x01,
                          0x0E, 0x04, 0x01, 0x40, 0x1F, 0x01, 0x0F, 0x1F};
  for (int i = 0; i < 30; ++i) {
    f.PutString(ColoursAt + 32 * i, 30, i < 16 ? "Colour " + std::to_string(i + 1) : "");
    f.PutByte(ColoursAt + 32 * i + 31, i < 16 ? attrs[i] : 0);
  }

  for (int i = 0; i < 916; ++i) f.PutByte(KeyboardsAt + i, 0);
  f.PutString(KeyboardsAt, 20, "English");
  f.PutString(KeyboardsAt + 21, 20, "Hebrew");
  f.PutWord(KeyboardsAt + 42, 1);
  f.PutWord(KeyboardsAt + 44, 2);
  for (int n = 1; n <= 2; ++n) {
    const std::uint64_t k = KeyboardsAt + 46 + (n - 1) * 174;
    f.PutString(k, 30, n == 1 ? "English" : "Hebrew");
    f.PutString(k + 31, 10, n == 1 ? "English" : "Hebrew");
    f.PutWord(k + 42, n);
    for (int c = 0; c < 128; ++c) f.PutByte(k + 44 + c, static_cast<Byte>(c));
    f.PutByte(k + 173, n == 1 ? 1 : 0);
  }
  const std::uint64_t hebrew = KeyboardsAt + 46 + 174;
  f.PutByte(hebrew + 44 + 'a', 0x99);  // shin
  f.PutByte(hebrew + 44 + 'k', 0x8C);  // lamed

  std::uint64_t at = LineAreaAt;
  const std::uint64_t panelAt = at;
  at = f.PutLine(at, Packed(panelBackground, 32, "Old"));
  const std::uint64_t helpAt = at;
  for (int i = 1; i <= 20; ++i) at = f.PutLine(at, Packed(helpBackground, 76, "line " + std::to_string(i)));

  const std::uint64_t p = PanelsAt;
  f.PutByte(p, panelBackground);
  f.PutString(p + 1, 30, "Welcome");
  f.PutPos(p + 32, panelAt);
  f.PutWord(p + 38, 1);
  const std::uint64_t h = HelpPagesAt;
  f.PutByte(h, helpBackground);
  f.PutString(h + 1, 30, "Using the editor");
  f.PutString(h + 32, 30, "Using the editor");
  f.PutPos(h + 63, helpAt);
  f.PutWord(h + 69, 20);
  f.PadToBlocks();
  return f;
}

class PageEditorsE2E : public ::testing::Test {
 protected:
  ScratchFolder scratch;
  fs::path folder = scratch.Path();
  void SetUp() override { EditorSettings().Write((folder / "HEBREW.FIL").string()); }
  StoredFile Saved() { return StoredFile{ReadFileImage((folder / "HEBREW.FIL").string())}; }

  // Polls until the row shows text (UTF-8) from column x1 on.
  static bool WaitForRow(TmuxSession& s, int row, int x1, const std::string& text) {
    int glyphs = 0;
    for (char c : text)
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++glyphs;
    for (int waited = 0; waited < 5000; waited += 50) {
      if (Columns(s.Lines()[static_cast<size_t>(row - 1)], x1, x1 + glyphs - 1) == text) return true;
      usleep(50 * 1000);
    }
    return false;
  }
};

TEST_F(PageEditorsE2E, APanelDrawnWithGlyphsPaintAndANewBackgroundIsSavedAndShownBesideTheMenu) {
  {
    TmuxSession s(folder.string(), ProgramPath("drillset"));
    ASSERT_TRUE(OpenList(s, 1));
    s.SendKeys({"Enter"});
    ASSERT_TRUE(s.WaitForText("Change color : Off"));
    // Insert is on: "Hi " goes in front of "Old". A typed line break is Enter.
    s.Type("Hi \n─║☺של");
    s.SendKeys({"C-e"});
    ASSERT_TRUE(WaitForRow(s, 5, 43, "─║☺של♣"));
    std::vector<std::string> lines = s.Lines();
    EXPECT_EQ(Columns(lines[3], 40, 49), "│  Hi Old ");
    EXPECT_EQ(Columns(lines[19], 1, 80),
              "Current color   Background color" + std::string(15, ' ') + "Change color : Off   Insert : On ");
    // Two cells painted in colour 1.
    s.SendKeys({"F6", "Right", "F6"});
    // The background: from 1 to 2.
    s.SendKeys({"F4"});
    ASSERT_TRUE(s.WaitForText("Background : "));
    s.SendKeys({"Right", "Enter"});
    ASSERT_TRUE(s.WaitForText("Keybrd"));
    s.SendKeys({"F10"});
    ASSERT_TRUE(s.WaitForText("[RETURN] to edit."));
    // Back in the main menu the panel shows beside the first item at once.
    s.SendKeys({"Escape"});
    ASSERT_TRUE(s.WaitForText("or a # to select."));
    lines = s.Lines();
    EXPECT_EQ(Columns(lines[3], 45, 50), "Hi Old");
    EXPECT_EQ(Columns(lines[4], 45, 50), "─║☺של♣");
    ASSERT_TRUE(QuitFromMenu(s));
  }
  const StoredFile saved = Saved();
  EXPECT_EQ(saved.PanelBackground(1), 0x2F);
  ASSERT_EQ(saved.PanelLineCount(1), 2);
  const std::vector<std::string> lines = saved.PanelLines(1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], Packed(panelBackground, 32, "Hi Old"));
  // Five pasted glyphs and Ctrl+E, then two blank cells painted in colour 1.
  EXPECT_EQ(lines[1], std::string("\x1F\x06\x0F\x02\x1F\x18\x00\x00\xC4\xBA\x01\x99\x8C\x05", 14));

  // Started again, the menu shows the panel beside its first item.
  TmuxSession again(folder.string(), ProgramPath("drillset"));
  ASSERT_TRUE(PassTitle(again));
  const std::vector<std::string> menu = again.Lines();
  EXPECT_EQ(Columns(menu[3], 45, 50), "Hi Old");
  EXPECT_EQ(Columns(menu[4], 45, 50), "─║☺של♣");
  again.SendKeys({"Escape"});
}

TEST_F(PageEditorsE2E, HebrewTypedRightToLeftAfterF3AndTheKeyboardShownByF2) {
  {
    TmuxSession s(folder.string(), ProgramPath("drillset"));
    ASSERT_TRUE(OpenList(s, 1));
    s.SendKeys({"Enter"});
    ASSERT_TRUE(s.WaitForText("Change color : Off"));
    s.SendKeys({"F2"});
    ASSERT_TRUE(s.WaitForText("Help - Keyboard"));
    s.SendKeys({"x"});
    ASSERT_TRUE(s.WaitForText("Change color : Off"));
    // Insert off; the Hebrew keyboard writes from the right end of the row.
    s.SendKeys({"IC", "F3"});
    ASSERT_TRUE(s.WaitForText("Current Keyboard : English"));
    s.SendKeys({"Right", "Enter"});
    ASSERT_TRUE(s.WaitForText("Keybrd"));
    s.SendKeys({"Enter"});
    s.Type("ak");
    ASSERT_TRUE(WaitForRow(s, 5, 73, "לש"));
    // Back to English: the very next key writes left to right.
    s.SendKeys({"F3"});
    ASSERT_TRUE(s.WaitForText("Current Keyboard : Hebrew"));
    s.SendKeys({"Left", "Enter"});
    ASSERT_TRUE(s.WaitForText("Keybrd"));
    s.Type("xy");
    ASSERT_TRUE(WaitForRow(s, 5, 72, "xyש"));
    s.SendKeys({"F10"});
    ASSERT_TRUE(s.WaitForText("[RETURN] to edit."));
    ASSERT_TRUE(QuitFromList(s));
  }
  const std::vector<std::string> lines = Saved().PanelLines(1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], std::string("\x1F\x20\x00\x00\x00\x1D"
                                  "xy\x99",
                                  9));
}

TEST_F(PageEditorsE2E, AHelpTextEditedAcrossPagesShowsUnderF1AndIsSaved) {
  TmuxSession s(folder.string(), ProgramPath("drillset"));
  ASSERT_TRUE(OpenList(s, 2));
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForText("Page : 1"));
  EXPECT_EQ(Columns(s.Lines()[17], 1, 10), "│ line 18 ");
  // F7 on the first row pulls line 19 up; page 2 then starts with line 20.
  s.SendKeys({"F7"});
  ASSERT_TRUE(WaitForRow(s, 18, 3, "line 19"));
  s.SendKeys({"NPage"});
  ASSERT_TRUE(s.WaitForText("Page : 2"));
  EXPECT_EQ(Columns(s.Lines()[0], 3, 9), "line 20");
  s.Type("End ");
  ASSERT_TRUE(s.WaitForText("End line 20"));
  // A pasted block fills the rows below, each line break an Enter.
  s.SendKeys({"Enter"});
  s.Paste("╔═╗\n║ש║");
  ASSERT_TRUE(WaitForRow(s, 3, 3, "║ש║"));
  EXPECT_EQ(Columns(s.Lines()[1], 3, 6), "╔═╗ ");
  // PgDn from the last page with text makes page 3; PgUp goes back.
  s.SendKeys({"NPage"});
  ASSERT_TRUE(s.WaitForText("Page : 3"));
  s.SendKeys({"PPage", "PPage"});
  ASSERT_TRUE(s.WaitForText("Page : 1"));
  EXPECT_EQ(Columns(s.Lines()[0], 1, 9), "│ line 2 ");
  s.SendKeys({"F10"});
  ASSERT_TRUE(s.WaitForText("[RETURN] to edit."));
  s.SendKeys({"Escape"});
  ASSERT_TRUE(s.WaitForText("or a # to select."));
  // The first item's help page is the one just edited.
  s.SendKeys({"1", "F1"});
  ASSERT_TRUE(s.WaitForText("Page  1 of  2"));
  EXPECT_EQ(Columns(s.Lines()[2], 3, 8), "line 2");
  s.SendKeys({"Escape"});
  ASSERT_TRUE(s.WaitForText("or a # to select."));
  s.SendKeys({"Escape"});
  int status = -1;
  ASSERT_TRUE(s.WaitForExit(status));

  const StoredFile saved = Saved();
  ASSERT_EQ(saved.HelpLineCount(1), 21);
  const std::vector<std::string> lines = saved.HelpLines(1);
  ASSERT_EQ(lines.size(), 21u);
  for (int i = 0; i < 18; ++i) EXPECT_EQ(lines[i], Packed(helpBackground, 76, "line " + std::to_string(i + 2))) << i;
  EXPECT_EQ(lines[18], Packed(helpBackground, 76, "End line 20"));
  EXPECT_EQ(lines[19], Packed(helpBackground, 76, "\xC9\xCD\xBB"));
  EXPECT_EQ(lines[20], Packed(helpBackground, 76, "\xBA\x99\xBA"));

  // Started again, F1 on the first item shows the edited text.
  TmuxSession again(folder.string(), ProgramPath("drillset"));
  ASSERT_TRUE(PassTitle(again));
  again.SendKeys({"F1", "NPage"});
  ASSERT_TRUE(again.WaitForText("Page  2 of  2"));
  EXPECT_EQ(Columns(again.Lines()[2], 3, 13), "End line 20");
  again.SendKeys({"Escape"});
}

TEST_F(PageEditorsE2E, ANewBackgroundOnABlankLastPageKeepsThePagesBeforeIt) {
  TmuxSession s(folder.string(), ProgramPath("drillset"));
  ASSERT_TRUE(OpenList(s, 2));
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForText("Page : 1"));
  s.SendKeys({"NPage", "NPage"});
  ASSERT_TRUE(s.WaitForText("Page : 3"));
  // The background from 1 to 2 on the blank page 3, then back to page 2.
  s.SendKeys({"F4"});
  ASSERT_TRUE(s.WaitForText("Background : "));
  s.SendKeys({"Right", "Enter"});
  ASSERT_TRUE(s.WaitForText("Keybrd"));
  EXPECT_EQ(Columns(s.Lines()[19], 36, 43), "Page : 3");
  s.SendKeys({"PPage"});
  ASSERT_TRUE(s.WaitForText("Page : 2"));
  EXPECT_EQ(Columns(s.Lines()[0], 3, 9), "line 19");
  EXPECT_EQ(Columns(s.Lines()[1], 3, 9), "line 20");
  s.SendKeys({"PPage"});
  ASSERT_TRUE(s.WaitForText("Page : 1"));
  EXPECT_EQ(Columns(s.Lines()[0], 3, 8), "line 1");
  s.SendKeys({"F10"});
  ASSERT_TRUE(s.WaitForText("[RETURN] to edit."));
  ASSERT_TRUE(QuitFromList(s));

  const StoredFile saved = Saved();
  EXPECT_EQ(saved.HelpBackground(1), 0x2E);
  const std::vector<std::string> lines = saved.HelpLines(1);
  ASSERT_EQ(lines.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(lines[i], Packed(helpBackground, 76, "line " + std::to_string(i + 1))) << i;
}

TEST_F(PageEditorsE2E, TheColourListOpensThePickerOverTheSelectedRow) {
  TmuxSession s(folder.string(), ProgramPath("drillset"));
  ASSERT_TRUE(OpenList(s, 6));
  s.SendKeys({"Down", "Down", "Enter"});
  ASSERT_TRUE(s.WaitForText("Forground  : "));
  std::vector<std::string> picker = s.Lines();
  EXPECT_EQ(Columns(picker[20], 1, 3), "┌──");
  EXPECT_EQ(Columns(picker[21], 1, 18), "│Forground  : ■ ■ ");
  EXPECT_EQ(Columns(picker[23], 1, 18), " Background : ■ ■ ");
  EXPECT_EQ(Columns(picker[3], 3, 12), "  Colour 3");
  // Colour 3 is 0x1F: foreground 15 to 14, background 1 to 2.
  s.SendKeys({"Left", "Down", "Right", "Enter"});
  ASSERT_TRUE(s.WaitForText("[RETURN] to edit."));
  ASSERT_TRUE(QuitFromList(s));
  EXPECT_EQ(Saved().ColourAttr(3), 0x2E);
}

// A frame drawn in panel 1 in the painting colour, marked with Shift and the
// arrows as the terminal sends them, copied with Alt+C (which also reaches
// tmux's clipboard) and pasted with Alt+V into panel 2: the saved panel 2
// holds the same cells and colours at the new place, and nothing else.
TEST_F(PageEditorsE2E, AFrameDrawnInPanel1IsCopiedIntoPanel2WithItsColours) {
  HebrewFile f = EditorSettings();
  f.PutByte(PanelsAt + 44, panelBackground);
  f.PutString(PanelsAt + 45, 30, "Second");
  f.Write((folder / "HEBREW.FIL").string());
  const std::string frame = "┌─┐\n│☺│\n└─┘";
  {
    TmuxSession s(folder.string(), ProgramPath("drillset"));
    s.Command({"set", "-g", "set-clipboard", "on"});
    ASSERT_TRUE(OpenList(s, 1));
    s.SendKeys({"Enter"});
    ASSERT_TRUE(s.WaitForText("Change color : Off"));
    // Rows 5..7 from column 43, painted in colour 1 (0x0F) as typed.
    s.SendKeys({"Down", "F6"});
    s.Paste(frame);
    ASSERT_TRUE(WaitForRow(s, 7, 43, "└─┘"));
    s.SendKeys({"F6", "Up", "Up", "Home", "S-Down", "S-Down", "S-Right", "S-Right"});
    // Marked: shown in the colours inverted, 0x0F as 0x78.
    bool marked = false;
    for (int waited = 0; waited < 5000 && !marked; waited += 50) {
      const TermScreen cells = Cells(s);
      const TermCell& smile = cells[5][43];
      marked = smile.glyph == "☺" && PcForeground(smile) == 8 && PcBackground(smile) == 7;
      if (!marked) usleep(50 * 1000);
    }
    EXPECT_TRUE(marked);
    s.SendKeys({"M-c", "Escape"});
    ASSERT_TRUE(s.WaitForText("[RETURN] to edit."));
    s.SendKeys({"Down", "Enter"});
    ASSERT_TRUE(s.WaitForText("Change color : Off"));
    s.SendKeys({"Right", "Right", "Right", "Right", "Right", "Right", "Right", "Down", "Down", "Down", "Down", "M-v"});
    ASSERT_TRUE(WaitForRow(s, 10, 50, "└─┘"));
    EXPECT_EQ(Columns(s.Lines()[8], 50, 52), "│☺│");
    EXPECT_EQ(Columns(s.Lines()[3], 43, 52), std::string(10, ' '));
    EXPECT_EQ(s.Bells(), 0);
    s.SendKeys({"F10"});
    ASSERT_TRUE(s.WaitForText("[RETURN] to edit."));
    EXPECT_EQ(s.Command({"show-buffer"}), frame);
    ASSERT_TRUE(QuitFromList(s));
  }
  const StoredFile saved = Saved();
  const std::vector<std::string> first = saved.PanelLines(1), second = saved.PanelLines(2);
  ASSERT_EQ(first.size(), 4u);
  ASSERT_EQ(second.size(), 7u);
  EXPECT_EQ(first[0], Packed(panelBackground, 32, "Old"));
  Byte from[2 * 32], to[2 * 32];
  for (int row = 0; row < 7; ++row) {
    UnpackCells(second[static_cast<size_t>(row)], to, 32);
    if (row >= 4) UnpackCells(first[static_cast<size_t>(row - 3)], from, 32);
    for (int col = 0; col < 32; ++col) {
      const bool in = row >= 4 && col >= 7 && col <= 9;
      const Byte ch = in ? from[2 * (col - 7)] : ' ', attr = in ? from[2 * (col - 7) + 1] : panelBackground;
      EXPECT_EQ(to[2 * col], ch) << row << "," << col;
      EXPECT_EQ(to[2 * col + 1], attr) << row << "," << col;
      EXPECT_TRUE(!in || attr == 0x0F) << row << "," << col;
    }
  }
}

}  // namespace
