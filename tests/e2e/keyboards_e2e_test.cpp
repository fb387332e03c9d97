// The keyboard and prompt editors of the settings editor in tmux at 80x25, on
// a settings file written byte by byte from the record layouts: a teacher's
// session of edits, then the saved file against a save without edits with
// exactly the expected changes applied.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "screenlib/colours.h"
#include "tests/e2e/drillsetsteps.h"
#include "tests/e2e/tmuxsession.h"
#include "tests/support/hebrewfile.h"
#include "tests/support/testkit.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t Menu4Items = 9790, Menu5Items = Menu4Items + 6 * 43, LineArea = Menu5Items + 6 * 43;
constexpr int PromptRow = 19;

void PutZeros(HebrewFile& f, std::uint64_t at, int n) { f.PutBytes(at, std::string(static_cast<size_t>(n), '\0')); }

// A String[capacity] whose unused bytes hold filler, so that a save which
// rewrote more than the text would show.
void PutText(HebrewFile& f, std::uint64_t at, int capacity, const std::string& text) {
  f.PutBytes(at, std::string(static_cast<size_t>(capacity) + 1, static_cast<char>(HebrewFile::Filler)));
  f.PutString(at, capacity, text);
}

void PutMenu(HebrewFile& f, int n, const std::string& title, std::uint64_t itemsAt,
             const std::vector<std::string>& items, int firstPage) {
  const std::uint64_t m = HebrewFile::MenuAt(n);
  f.PutString(m, 30, title);
  f.PutString(m + 31, 30, title);
  f.PutPos(m + 62, itemsAt);
  f.PutWord(m + 68, static_cast<int>(items.size()));
  for (size_t i = 0; i < items.size(); ++i) {
    f.PutString(itemsAt + 43 * i, 40, items[i]);
    f.PutWord(itemsAt + 43 * i + 41, firstPage + static_cast<int>(i));
  }
}

// Keyboard n: name, short name, kind, an identity map and a direction.
void PutKeyboard(HebrewFile& f, int n, const std::string& name, const std::string& shortName, int kind,
                 bool leftToRight) {
  const std::uint64_t k = HebrewFile::KeyboardAt(n);
  PutText(f, k, 30, name);
  PutText(f, k + 31, 10, shortName);
  f.PutWord(k + 42, kind);
  for (int c = 0; c < 128; ++c) f.PutByte(k + 44 + c, static_cast<Byte>(c));
  f.PutByte(k + 172, static_cast<Byte>(0x70 + n));  // the spare byte
  f.PutByte(k + 173, leftToRight ? 1 : 0);
}

std::string PromptA(int i) {
  if (i == 2) return "Line two is sixty characters long, up to the end of  field.Z";
  return "Prompt A" + std::to_string(i);
}

HebrewFile KeyboardsAndPrompts() {
  HebrewFile f;
  PutZeros(f, 0, static_cast<int>(LineArea));
  f.PutPos(0, 0);
  f.PutLayout(LineArea);
  PutMenu(f, 4, "Settings editor", Menu4Items,
          {"Panels", "Help pages", "Keyboards", "Prompt list A", "Prompt list B", "Colours"}, 1);
  PutMenu(f, 5, "Keyboard properties", Menu5Items,
          {"Key assignments", "Names", "Typing direction", "Keyboard type", "Role labels", "Default keyboards"}, 7);
  for (int i = 1; i <= 30; ++i) {
    f.PutString(HebrewFile::ColourAt(i), 30, "Colour " + std::to_string(i));
    f.PutByte(HebrewFile::ColourAt(i) + 31, defaultColours[static_cast<size_t>(i - 1)]);
  }

  PutText(f, HebrewFile::KeyboardsAt, 20, "English");
  PutText(f, HebrewFile::KeyboardsAt + 21, 20, "Hebrew");
  f.PutWord(HebrewFile::KeyboardsAt + 42, 1);
  f.PutWord(HebrewFile::KeyboardsAt + 44, 2);
  PutKeyboard(f, 1, "English", "ENG", 1, true);
  PutKeyboard(f, 2, "Hebrew", "HEB", 2, false);
  PutKeyboard(f, 3, "Spare", "SPR", 1, true);
  PutKeyboard(f, 4, "Extra", "EXT", 2, true);
  // The sample's Hebrew map, in the code page's letters (alef is 0x80).
  const char* latin = "',./;abcdefghijklmnopqrstuvwxyz";
  const Byte hebrew[] = {',',  0x9A, 0x95, '.',  0x93, 0x99, 0x90, 0x81, 0x82, 0x97, 0x8B, 0x92, 0x89, 0x8F, 0x87, 0x8C,
                         0x8A, 0x96, 0x8E, 0x8D, 0x94, '/',  0x98, 0x83, 0x80, 0x85, 0x84, '\'', 0x91, 0x88, 0x86};
  for (int i = 0; latin[i] != 0; ++i)
    f.PutByte(HebrewFile::KeyboardAt(2) + 44 + static_cast<Byte>(latin[i]), hebrew[i]);

  f.PutWord(HebrewFile::PromptsAt, 19);
  f.PutWord(HebrewFile::PromptsAt + 2, 5);
  for (int i = 1; i <= 20; ++i) {
    PutText(f, HebrewFile::PairAt(i), 60, i <= 19 ? PromptA(i) : "");
    PutText(f, HebrewFile::PairAt(i) + 61, 60, i <= 5 ? "B line " + std::to_string(i) : "");
  }
  f.PadToBlocks();
  return f;
}

class EditorsE2E : public ::testing::Test {
 protected:
  ScratchFolder scratch;
  fs::path folder = scratch.Path();
  std::vector<Byte> baseline;  // what a save without edits gives

  void SetUp() override {
    // The save of the unedited file is the reference for every other byte.
    KeyboardsAndPrompts().Write((folder / "HEBREW.FIL").string());
    {
      TmuxSession s(folder.string(), ProgramPath("drillset"));
      ASSERT_TRUE(PassTitle(s));
      ASSERT_TRUE(QuitFromMenu(s));
    }
    baseline = ReadFileImage((folder / "HEBREW.FIL").string());
    ASSERT_GT(baseline.size(), LineArea);
    KeyboardsAndPrompts().Write((folder / "HEBREW.FIL").string());
  }

  static std::string Row(TmuxSession& s, int y, int x1 = 1, int x2 = 80) { return Columns(s.Lines()[y - 1], x1, x2); }
  static void Repeat(TmuxSession& s, const std::string& key, int n) {
    for (int i = 0; i < n; ++i) s.SendKeys({key});
  }
  // Ends the program from a list and returns the saved file.
  std::vector<Byte> SaveAndRead(TmuxSession& s) {
    EXPECT_TRUE(QuitFromList(s));
    return ReadFileImage((folder / "HEBREW.FIL").string());
  }
  // The first differing offset, for a readable failure.
  static std::string FirstDifference(const std::vector<Byte>& a, const std::vector<Byte>& b) {
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i])
        return "offset " + std::to_string(i) + ": " + std::to_string(a[i]) + " and " + std::to_string(b[i]);
    return "none";
  }
};

TEST_F(EditorsE2E, KeyboardsAddedNamedAssignedDeletedAndMadeDefault) {
  TmuxSession s(folder.string(), ProgramPath("drillset"));
  ASSERT_TRUE(OpenList(s, 3));

  // Delete keyboard 2 of 4: "n" and Esc on the empty answer keep it; Esc after Y deletes.
  s.SendKeys({"Down", "F9"});
  ASSERT_TRUE(s.WaitForText("Are you sure you want to delete this keyboard (Y/N) : "));
  EXPECT_TRUE(s.WaitForBells(1));
  s.SendKeys({"n", "Enter"});
  ASSERT_TRUE(s.WaitForText("[RETURN] to edit."));
  EXPECT_EQ(Row(s, 3, 3, 10), "  Hebrew");
  s.SendKeys({"F9", "Escape"});
  ASSERT_TRUE(s.WaitForText("[RETURN] to edit."));
  s.SendKeys({"F9", "Y", "Escape"});
  ASSERT_TRUE(s.WaitForText("[RETURN] to edit."));
  EXPECT_EQ(Row(s, 2, 3, 12), "  English ");
  EXPECT_EQ(Row(s, 3, 3, 12), "  Spare   ");
  EXPECT_EQ(Row(s, 4, 3, 12), "  Extra   ");
  EXPECT_TRUE(s.WaitForBells(3));

  // Add a fifth: the four steps, with assignments on the picture and grid.
  s.SendKeys({"F10"});
  ASSERT_TRUE(s.WaitForText("Keyboard Name : "));
  EXPECT_EQ(Row(s, 23, 9, 21), " Help │Change");
  s.Type("Greek");
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForText("Short Name : "));
  s.Type("GR");
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForText("Keyboard type : "));
  EXPECT_EQ(Row(s, PromptRow, 3, 37), "Keyboard type :   Normal  Alternate");
  s.SendKeys({"Right", "Enter"});
  ASSERT_TRUE(s.WaitForText("Keyboard direction : "));
  s.SendKeys({"Enter"});  // Right to left, where a new keyboard starts
  ASSERT_TRUE(s.WaitForText("Press key to redefine or [RETURN] to end edit."));
  EXPECT_EQ(Row(s, 2, 2, 54), "┌───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┐");
  EXPECT_EQ(Row(s, 7, 2, 8), "  │   │");  // a new keyboard's q: no assignment yet
  s.SendKeys({"h", "Down", "Down", "Down", "Left"});
  ASSERT_TRUE(s.WaitForText("Select new key."));
  s.SendKeys({"Enter"});  // column 10 of row 3: 72
  s.SendKeys({"a", "Down", "Down", "Down"});
  Repeat(s, "Left", 5);
  s.SendKeys({"Enter"});  // row 6, column 5: 97
  s.SendKeys({"z"});
  Repeat(s, "Up", 7);
  s.SendKeys({"Enter"});                // "No assignment.": 0
  s.SendKeys({"q", "Down", "Escape"});  // Esc on the grid leaves the entry
  ASSERT_TRUE(s.WaitForText("Press key to redefine or [RETURN] to end edit."));
  EXPECT_EQ(Row(s, 10, 6, 14), "│  a│   │");  // a shows its 97, s nothing
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForText("[RETURN] to edit."));
  EXPECT_EQ(Row(s, 5, 3, 12), "  Greek   ");

  // And a sixth: Cyrillic, normal, left to right, no assignments; then one too many.
  s.SendKeys({"F10"});
  ASSERT_TRUE(s.WaitForText("Keyboard Name : "));
  s.Type("Cyrillic");
  s.SendKeys({"Enter"});
  s.Type("CY");
  s.SendKeys({"Enter", "Enter"});
  ASSERT_TRUE(s.WaitForText("Keyboard direction : "));
  s.SendKeys({"Left", "Enter"});
  ASSERT_TRUE(s.WaitForText("Press key to redefine"));
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForText("  Cyrillic"));
  s.SendKeys({"F10"});
  ASSERT_TRUE(s.WaitForText("Too many keyboards entered. Max =  5"));
  EXPECT_TRUE(s.WaitForBells(4));
  s.SendKeys({"x"});
  ASSERT_TRUE(s.WaitForText("[RETURN] to edit."));

  // English becomes Latin.
  s.SendKeys({"Up", "Enter"});
  ASSERT_TRUE(s.WaitForText("Keyboard properties"));
  s.SendKeys({"2", "Enter"});
  ASSERT_TRUE(s.WaitForText("Keyboard Name : English"));
  s.Type("Latin");
  s.SendKeys({"DC", "DC", "Enter", "Enter"});
  ASSERT_TRUE(s.WaitForText("  Latin"));

  // Defaults: normal from keyboard 1 leftwards wraps to 5; alternate from 2 to 3.
  s.SendKeys({"Enter", "6", "Enter"});
  ASSERT_TRUE(s.WaitForText("Choose the default normal keyboard."));
  EXPECT_EQ(Row(s, 24, 1, 60), "ENG         SPR         EXT         GR          CY          ");
  EXPECT_EQ(Row(s, 22, 1, 25), "Current Keyboard : Latin ");
  s.SendKeys({"Left"});
  ASSERT_TRUE(s.WaitForText("Current Keyboard : Cyrillic"));
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForText("Choose the default alternate keyboard."));
  ASSERT_TRUE(s.WaitForText("Current Keyboard : Spare"));
  s.SendKeys({"Right", "Enter"});
  ASSERT_TRUE(s.WaitForText("[RETURN] to edit."));

  // Role labels: English becomes Roman; Backspace at the start of a field rings.
  s.SendKeys({"Enter", "5", "Enter"});
  ASSERT_TRUE(s.WaitForText("Normal Name : English"));
  s.Type("Roman");
  s.SendKeys({"DC", "DC", "Enter"});
  ASSERT_TRUE(s.WaitForText("Alternate Name : Hebrew"));
  s.SendKeys({"BSpace"});
  EXPECT_TRUE(s.WaitForBells(5));
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForText("[RETURN] to edit."));

  // Latin's kind takes the highlight even on Esc; its direction changes on Enter.
  s.SendKeys({"Enter", "4", "Enter"});
  ASSERT_TRUE(s.WaitForText("Keyboard type : "));
  s.SendKeys({"Right", "Escape"});
  ASSERT_TRUE(s.WaitForText("[RETURN] to edit."));
  s.SendKeys({"Enter", "3", "Enter"});
  ASSERT_TRUE(s.WaitForText("Keyboard direction : "));
  s.SendKeys({"Right", "Enter"});
  ASSERT_TRUE(s.WaitForText("[RETURN] to edit."));

  const std::vector<Byte> saved = SaveAndRead(s);
  EXPECT_EQ(s.Bells(), 5);

  HebrewFile expected;
  expected.bytes = baseline;
  const HebrewFile original = KeyboardsAndPrompts();
  expected.PutString(HebrewFile::KeyboardsAt, 20, "Roman");
  expected.PutWord(HebrewFile::KeyboardsAt + 42, 5);
  expected.PutWord(HebrewFile::KeyboardsAt + 44, 3);
  const std::uint64_t k1 = HebrewFile::KeyboardAt(1);
  expected.PutString(k1, 30, "Latin");
  expected.PutWord(k1 + 42, 2);
  expected.PutByte(k1 + 173, 0);
  for (int n = 2; n <= 3; ++n)
    for (int i = 0; i < 174; ++i)
      expected.PutByte(HebrewFile::KeyboardAt(n) + i, original.bytes[HebrewFile::KeyboardAt(n + 1) + i]);
  const std::uint64_t k4 = HebrewFile::KeyboardAt(4), k5 = HebrewFile::KeyboardAt(5);
  PutZeros(expected, k4, 2 * 174);
  expected.PutString(k4, 30, "Greek");
  expected.PutString(k4 + 31, 10, "GR");
  expected.PutWord(k4 + 42, 2);
  expected.PutByte(k4 + 44 + 'h', 72);
  expected.PutByte(k4 + 44 + 'a', 97);
  expected.PutByte(k4 + 44 + ' ', 32);
  expected.PutString(k5, 30, "Cyrillic");
  expected.PutString(k5 + 31, 10, "CY");
  expected.PutWord(k5 + 42, 1);
  expected.PutByte(k5 + 44 + ' ', 32);
  expected.PutByte(k5 + 173, 1);
  EXPECT_TRUE(saved == expected.bytes) << "first difference: " << FirstDifference(saved, expected.bytes);
}

// Three lines pasted into a prompt line: the first line break ends the
// field, the rest of the paste goes with one bell, and nothing of it acts on
// the list screen (its Enter would open a line and type the rest there).
TEST_F(EditorsE2E, AMultiLinePasteIntoAPromptLineEditsThatLineOnly) {
  TmuxSession s(folder.string(), ProgramPath("drillset"));
  ASSERT_TRUE(OpenList(s, 4));
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForText("Prompt line : Prompt A1"));
  s.Paste("XY\nsecond\nthird\n");
  ASSERT_TRUE(s.WaitForText("[RETURN] to edit."));
  EXPECT_TRUE(s.WaitForBells(1));
  usleep(300000);
  EXPECT_EQ(s.Bells(), 1);
  EXPECT_EQ(s.Capture().find("Prompt line :"), std::string::npos) << s.Capture();
  std::vector<Byte> saved = SaveAndRead(s);
  auto text = [&](int n) {
    const std::size_t at = static_cast<std::size_t>(HebrewFile::PairAt(n));
    return std::string(saved.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                       saved.begin() + static_cast<std::ptrdiff_t>(at) + 1 + saved[at]);
  };
  EXPECT_EQ(text(1), "XYompt A1");
  for (int n = 2; n <= 19; ++n) EXPECT_EQ(text(n), PromptA(n)) << n;
}

TEST_F(EditorsE2E, PromptLinesAddedEditedDeletedAndTypedInHebrew) {
  TmuxSession s(folder.string(), ProgramPath("drillset"));
  ASSERT_TRUE(OpenList(s, 4));

  // List A has 19 lines: F10 opens line 20, then the list is full.
  s.SendKeys({"F10"});
  ASSERT_TRUE(s.WaitForText("Prompt line : "));
  s.Type("Twenty");
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForText("[RETURN] to edit."));
  s.SendKeys({"F10"});
  ASSERT_TRUE(s.WaitForText("Too many prompts entered. Max = 20"));
  EXPECT_TRUE(s.WaitForBells(1));
  s.SendKeys({"x"});
  ASSERT_TRUE(s.WaitForText("[RETURN] to edit."));

  // Backspace at position 1 rings and changes nothing; Del at the last
  // position of a full line removes its last character.
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForText("Prompt line : Prompt A1"));
  s.SendKeys({"BSpace"});
  EXPECT_TRUE(s.WaitForBells(2));
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForText("[RETURN] to edit."));
  s.SendKeys({"Down", "Enter"});
  ASSERT_TRUE(s.WaitForText("Prompt line : Line two"));
  Repeat(s, "Right", 59);
  s.SendKeys({"DC"});
  ASSERT_TRUE(s.WaitForText("end of  field. "));
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForText("[RETURN] to edit."));

  // List B: delete line 3 of 5; an add left empty adds nothing.
  s.SendKeys({"Escape"});
  ASSERT_TRUE(s.WaitForText("[RETURN] to execute."));
  s.SendKeys({"5", "Enter"});
  ASSERT_TRUE(s.WaitForText("  B line 1"));
  s.SendKeys({"Down", "Down", "F9"});
  ASSERT_TRUE(s.WaitForText("Are you sure you want to delete this prompt (Y/N) : "));
  s.SendKeys({"y", "Enter"});
  ASSERT_TRUE(s.WaitForText("[RETURN] to edit."));
  EXPECT_EQ(Row(s, 4, 3, 12), "  B line 4");
  s.SendKeys({"F10"});
  ASSERT_TRUE(s.WaitForText("Prompt line : "));
  s.SendKeys({"Escape"});
  ASSERT_TRUE(s.WaitForText("[RETURN] to edit."));
  EXPECT_TRUE(s.WaitForBells(3));

  // Line 1 through the Hebrew keyboard's map, chosen with F3: typing runs
  // leftwards from the fourth cell, and F2 shows the letters on the keys.
  s.SendKeys({"Up", "Up", "Enter"});
  ASSERT_TRUE(s.WaitForText("Prompt line : B line 1"));
  s.SendKeys({"F3"});
  ASSERT_TRUE(s.WaitForText("Current Keyboard : English"));
  s.SendKeys({"Right"});
  ASSERT_TRUE(s.WaitForText("Current Keyboard : Hebrew"));
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForText(" Help │Change"));
  s.SendKeys({"F2"});
  ASSERT_TRUE(s.WaitForText("Help - Keyboard"));
  EXPECT_EQ(Row(s, 8, 17, 30), "│  /│  '│  ק│ ");
  EXPECT_EQ(Row(s, 11, 19, 28), "│  ש│  ד│ ");
  s.SendKeys({"x"});
  ASSERT_TRUE(s.WaitForText("Prompt line : B line 1"));
  s.SendKeys({"Right", "Right", "Right"});
  s.Type("akuo");
  ASSERT_TRUE(s.WaitForText("Prompt line : םולשne 1"));
  int column = 0, row = 0;
  ASSERT_TRUE(s.Cursor(column, row));
  EXPECT_EQ(column, 17);
  EXPECT_EQ(row, PromptRow);
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForText("[RETURN] to edit."));

  // Line 2: the same letters typed in UTF-8 from the system's Hebrew layout,
  // the Hebrew keyboard still current.
  s.SendKeys({"Down", "Enter"});
  ASSERT_TRUE(s.WaitForText("Prompt line : B line 2"));
  s.SendKeys({"Right", "Right", "Right"});
  s.Type("שלום");
  ASSERT_TRUE(s.WaitForText("Prompt line : םולשne 2"));
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForText("[RETURN] to edit."));

  // Line 3 in UTF-8 with the English keyboard: left to right.
  s.SendKeys({"Down", "Enter"});
  ASSERT_TRUE(s.WaitForText("Prompt line : B line 4"));
  s.SendKeys({"F3", "Left", "Enter"});
  ASSERT_TRUE(s.WaitForText(" Help │Change"));
  s.Type("שלום");
  ASSERT_TRUE(s.WaitForText("Prompt line : שלוםne 4"));
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForText("[RETURN] to edit."));

  const std::vector<Byte> saved = SaveAndRead(s);
  EXPECT_EQ(s.Bells(), 3);

  HebrewFile expected;
  expected.bytes = baseline;
  const HebrewFile original = KeyboardsAndPrompts();
  expected.PutWord(HebrewFile::PromptsAt, 20);
  expected.PutString(HebrewFile::PairAt(20), 60, "Twenty");
  expected.PutByte(HebrewFile::PairAt(2), 59);
  expected.PutWord(HebrewFile::PromptsAt + 2, 4);
  for (int i = 3; i <= 19; ++i)
    for (int b = 0; b < 61; ++b)
      expected.PutByte(HebrewFile::PairAt(i) + 61 + b, original.bytes[HebrewFile::PairAt(i + 1) + 61 + b]);
  expected.PutByte(HebrewFile::PairAt(20) + 61, 0);
  expected.PutBytes(HebrewFile::PairAt(1) + 62, "\x8D\x85\x8C\x99");
  expected.PutBytes(HebrewFile::PairAt(2) + 62, "\x8D\x85\x8C\x99");
  expected.PutBytes(HebrewFile::PairAt(3) + 62, "\x99\x8C\x85\x8D");
  EXPECT_TRUE(saved == expected.bytes) << "first difference: " << FirstDifference(saved, expected.bytes);
}

}  // namespace
