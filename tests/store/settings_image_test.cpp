/*
 * Checks the byte layout of the settings sections and of a single menu item entry. The section
 * codecs work on global records: decoding fills them from an image and encoding writes an image
 * from them, so a round trip passes through that shared state. Random images show that no byte is
 * lost, and hand-filled records pin each field to its offset. Texts are stored as a length byte
 * followed by a fixed-size area, and words with the low byte first.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "store/settings.h"

namespace {
// The records are global, so they are cleared before and after each test to keep values from
// leaking between tests.
class SettingsImage : public ::testing::Test {
 protected:
  void SetUp() override { ClearSettings(); }
  void TearDown() override { ClearSettings(); }
};

// A fixed seed gives the same bytes on each run, so a failure can be repeated.
std::vector<Byte> RandomBytes(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<Byte> v(n);
  for (Byte& b : v) b = static_cast<Byte>(gen());
  return v;
}

void ExpectWord(const std::vector<Byte>& image, int at, std::uint16_t w) {
  EXPECT_EQ(image[at], w & 0xFF) << "at " << at;
  EXPECT_EQ(image[at + 1], w >> 8) << "at " << at + 1;
}

void ExpectText(const std::vector<Byte>& image, int at, const std::string& text) {
  // The length must match before the text is compared. A failed ASSERT leaves only this helper,
  // and the calling test goes on.
  ASSERT_EQ(image[at], text.size()) << "length at " << at;
  EXPECT_EQ(std::string(image.begin() + at + 1, image.begin() + at + 1 + text.size()), text);
}

// Random images decode and encode back to the same bytes: filler after the
// text, length bytes above the capacity, the spare keyboard byte and the
// menus' list-head bytes all survive; panels and help pages store zero heads.
TEST_F(SettingsImage, SectionsRoundTripByteForByte) {
  // One row for each section, so a single loop can run every codec pair. The headAt field is the
  // offset, within one record, of the four list-head bytes that encoding sets to zero.
  struct Section {
    const char* name;
    int bytes;
    void (*decode)(const Byte*);
    void (*encode)(Byte*);
    int recordBytes;
    int headAt;  // -1: heads kept
  };
  const std::vector<Section> table = {
      {"menus", MenusBytes, DecodeMenus, EncodeMenus, MenuBytes, -1},
      {"colours", ColoursBytes, DecodeColours, EncodeColours, ColourBytes, -1},
      {"keyboards", KeyboardSetBytes, DecodeKeyboardSet, EncodeKeyboardSet, KeyboardSetBytes, -1},
      {"prompts", PromptsBytes, DecodePrompts, EncodePrompts, PromptsBytes, -1},
      {"panels", PanelsBytes, DecodePanels, EncodePanels, PanelBytes, 40},
      {"help pages", HelpPagesBytes, DecodeHelpPages, EncodeHelpPages, HelpPageBytes, 71},
  };
  unsigned seed = 1;
  for (const Section& s : table) {
    SCOPED_TRACE(s.name);
    const std::vector<Byte> in = RandomBytes(s.bytes, seed++);
    s.decode(in.data());
    std::vector<Byte> out(s.bytes + 1, 0xCC);  // one guard byte past the end
    s.encode(out.data());
    EXPECT_EQ(out[s.bytes], 0xCC) << "wrote past the image";
    std::vector<Byte> expected = in;
    // For panels this clears bytes 40 to 43 of each record in the expected image, since the random
    // input there is not written back.
    if (s.headAt >= 0)
      for (int r = 0; r < s.bytes; r += s.recordBytes)
        for (int i = 0; i < 4; ++i) expected[r + s.headAt + i] = 0;
    out.pop_back();
    EXPECT_EQ(out, expected);
  }
}

TEST_F(SettingsImage, KeyboardFieldsSitAtTheirOffsets) {
  keyboardSet.normalLabel.Set("Latin");
  keyboardSet.alternateLabel.Set("Hebrew");
  keyboardSet.defaultNormal = 2;
  keyboardSet.defaultAlternate = -2;
  KeyboardDef& k = keyboardSet.keyboards[1];  // keyboard 2
  k.name.Set("Phonetic");
  k.shortName.Set("PHON");
  // The two bytes differ, so a swapped byte order would show.
  k.kind = 0x0102;
  k.charMap[0] = 0x11;
  k.charMap[127] = 0x99;
  k.spare = 0x5A;
  k.leftToRight = 1;
  std::vector<Byte> image(KeyboardSetBytes);
  EncodeKeyboardSet(image.data());
  ExpectText(image, 0, "Latin");
  ExpectText(image, 21, "Hebrew");
  ExpectWord(image, 42, 2);
  // The value -2 is stored as a 16-bit two's complement word.
  ExpectWord(image, 44, 0xFFFE);
  // The keyboards follow two labels of 21 bytes and two words, 46 bytes in all; index 1 is one
  // record further on.
  const int at = 46 + KeyboardBytes;
  ExpectText(image, at, "Phonetic");
  ExpectText(image, at + 31, "PHON");
  ExpectWord(image, at + 42, 0x0102);
  EXPECT_EQ(image[at + 44], 0x11);
  EXPECT_EQ(image[at + 44 + 127], 0x99);
  EXPECT_EQ(image[at + 172], 0x5A);
  EXPECT_EQ(image[at + 173], 1);
}

TEST_F(SettingsImage, RecordFieldsSitAtTheirOffsets) {
  // The last record of each array is used, so an error in the record size adds up and shows in the
  // offsets.
  MenuDef& m = menus[19];
  m.name.Set("Main");
  m.title.Set("Main menu");
  m.itemsPos = Float48FromWhole(1520);
  m.itemCount = 3;
  m.itemWidth = 0x1234;
  m.itemsLink = {1, 2, 3, 4};
  colours[29].name.Set("Last");
  colours[29].attr = 0x9F;
  prompts.countA = 3;
  prompts.countB = 0x0201;
  prompts.pairs[19].lineA.Set("A20");
  prompts.pairs[19].lineB.Set("B20");
  PanelDef& p = panels[29];
  p.background = 0x17;
  p.name.Set("Clock");
  p.linesPos = Float48FromWhole(48);
  // The count is stored from this field and not taken from the list, which holds a single line
  // here.
  p.lineCount = 12;
  // The link is set to nonzero bytes to show that encoding writes zeros in its place.
  p.linesLink = {9, 9, 9, 9};
  p.lines = {"x"};
  HelpPageDef& h = helpPages[29];
  h.background = 0x1E;
  h.name.Set("Keys");
  h.title.Set("Using the keys");
  h.linesPos = Float48FromWhole(5);
  h.lineCount = -1;
  h.linesLink = {9, 9, 9, 9};

  std::vector<Byte> image(MenusBytes);
  EncodeMenus(image.data());
  int at = 19 * MenuBytes;
  ExpectText(image, at, "Main");
  ExpectText(image, at + 31, "Main menu");
  // The position 1520 is 1.484375 times 2^10, which gives 0x8B (10 + 129) and 0x3E (0.484375 times
  // 128).
  EXPECT_EQ(std::vector<Byte>(image.begin() + at + 62, image.begin() + at + 68),
            (std::vector<Byte>{0x8B, 0, 0, 0, 0, 0x3E}));
  ExpectWord(image, at + 68, 3);
  ExpectWord(image, at + 70, 0x1234);
  EXPECT_EQ(std::vector<Byte>(image.begin() + at + 72, image.end()), (std::vector<Byte>{1, 2, 3, 4}));

  image.assign(ColoursBytes, 0);
  EncodeColours(image.data());
  ExpectText(image, 29 * ColourBytes, "Last");
  EXPECT_EQ(image[29 * ColourBytes + 31], 0x9F);

  image.assign(PromptsBytes, 0);
  EncodePrompts(image.data());
  ExpectWord(image, 0, 3);
  ExpectWord(image, 2, 0x0201);
  ExpectText(image, 4 + 19 * PromptPairBytes, "A20");
  ExpectText(image, 4 + 19 * PromptPairBytes + 61, "B20");

  // Filling with 0xCC means the zero link bytes expected below must come from the encoder and not
  // from a fresh buffer.
  image.assign(PanelsBytes, 0xCC);
  EncodePanels(image.data());
  at = 29 * PanelBytes;
  EXPECT_EQ(image[at], 0x17);
  ExpectText(image, at + 1, "Clock");
  EXPECT_EQ(image[at + 32], 0x86);
  EXPECT_EQ(image[at + 37], 0x40);
  ExpectWord(image, at + 38, 12);
  EXPECT_EQ(std::vector<Byte>(image.begin() + at + 40, image.end()), (std::vector<Byte>{0, 0, 0, 0}));

  image.assign(HelpPagesBytes, 0xCC);
  EncodeHelpPages(image.data());
  at = 29 * HelpPageBytes;
  EXPECT_EQ(image[at], 0x1E);
  ExpectText(image, at + 1, "Keys");
  ExpectText(image, at + 32, "Using the keys");
  EXPECT_EQ(image[at + 63], 0x83);
  EXPECT_EQ(image[at + 68], 0x20);
  ExpectWord(image, at + 69, 0xFFFF);
  EXPECT_EQ(std::vector<Byte>(image.begin() + at + 71, image.end()), (std::vector<Byte>{0, 0, 0, 0}));
}

TEST_F(SettingsImage, DecodingLeavesEveryListEmpty) {
  menus[3].items.resize(2);
  panels[0].lines = {"a"};
  helpPages[0].lines = {"b"};
  // One buffer serves all three decoders because help pages form the largest section: 30 records
  // of 75 bytes are 2250, against 1520 for menus and 1320 for panels.
  const std::vector<Byte> bytes = RandomBytes(HelpPagesBytes, 7);
  DecodeMenus(bytes.data());
  DecodePanels(bytes.data());
  DecodeHelpPages(bytes.data());
  // Decoding reads only the fixed records, so the old list contents must go even when the random
  // counts are not zero.
  EXPECT_TRUE(menus[3].items.empty());
  EXPECT_TRUE(panels[0].lines.empty());
  EXPECT_TRUE(helpPages[0].lines.empty());
}

TEST_F(SettingsImage, MenuItemEntry) {
  // The extra byte is a guard against writing past the entry.
  std::vector<Byte> entry(MenuItemBytes + 1, 0xCC);
  MenuItem item;
  item.text.Set("Keyboards");
  item.text.raw[40] = 'z';  // filler within the stored 40 characters is kept
  item.page = 0x0203;
  EncodeMenuItem(item, entry.data());
  EXPECT_EQ(entry[MenuItemBytes], 0xCC);
  ExpectText(entry, 0, "Keyboards");
  EXPECT_EQ(entry[40], 'z');
  // The page follows the length byte and 40 characters, so it starts at offset 41.
  ExpectWord(entry, 41, 0x0203);

  const MenuItem back = DecodeMenuItem(entry.data());
  EXPECT_EQ(back.text.Text(), "Keyboards");
  EXPECT_EQ(back.text.raw[40], 'z');
  EXPECT_EQ(back.page, 0x0203);

  // A stored length above 40 reads as 40; a longer text is cut to 40.
  entry[0] = 200;
  EXPECT_EQ(DecodeMenuItem(entry.data()).text.Length(), 40);
  item.text.Set(std::string(60, 'q'));
  EncodeMenuItem(item, entry.data());
  EXPECT_EQ(entry[0], 40);
  EXPECT_EQ(entry[40], 'q');
  // The page is still intact, so the cut text did not run into it.
  ExpectWord(entry, 41, 0x0203);
}
}  // namespace
