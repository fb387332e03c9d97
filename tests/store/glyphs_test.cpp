/*
 * Checks the mapping between stored bytes and the Unicode characters shown for them in code pages
 * 437 and 862, in both directions. It also covers how DRILL_CODEPAGE selects the page, and the
 * UTF-8 encoding of the resulting characters.
 */
#include "store/glyphs.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct GlyphCase {
  Byte b;
  int codePage;
  char32_t glyph;
};

TEST(Glyphs, BytesShowAsTheirScreenGlyphs) {
  const GlyphCase cases[] = {
      {0x00, 862, U' '}, {0x01, 862, U'☺'}, {0x07, 862, U'•'},      {0x0D, 437, U'♪'}, {0x18, 862, U'↑'},
      {0x19, 437, U'↓'}, {0x1B, 862, U'←'}, {0x7F, 862, U'⌂'},      {'A', 862, U'A'},  {0x80, 862, U'א'},
      {0x80, 437, U'Ç'}, {0x9A, 862, U'ת'}, {0x9A, 437, U'Ü'},      {0x9B, 862, U'¢'}, {0xC9, 862, U'╔'},
      {0xCD, 437, U'═'}, {0xBA, 862, U'║'}, {0xBC, 862, U'╝'},      {0xB3, 862, U'│'}, {0xDA, 437, U'┌'},
      {0xDB, 862, U'█'}, {0xE1, 862, U'ß'}, {0xFF, 862, U'\u00A0'},
  };
  for (const GlyphCase& c : cases) {
    EXPECT_EQ(GlyphOf(c.b, c.codePage), c.glyph) << "byte " << int(c.b) << " in " << c.codePage;
  }
}

TEST(Glyphs, EveryByteHasAPrintableGlyph) {
  for (int cp : {437, 862}) {
    for (int b = 0; b < 256; ++b) {
      char32_t g = GlyphOf(static_cast<Byte>(b), cp);
      // Excludes the control ranges below 0x20 and from 0x7F to 0x9F, which a terminal could act
      // on instead of drawing.
      EXPECT_TRUE(g >= 0x20 && g != 0x7F && !(g >= 0x80 && g < 0xA0)) << b << " in " << cp;
    }
  }
}

TEST(Glyphs, TypedCharactersComeBackAsTheirBytes) {
  struct Case {
    char32_t ch;
    int codePage;
    int b;
  };
  // A result of -1 means the page has no byte for the character. Control codes 7 and 0x7F also
  // give -1, although the bytes with those values do have glyphs: those bytes are reached by
  // typing the glyph itself.
  const Case cases[] = {
      {U'a', 862, 'a'},  {U' ', 862, 0x20}, {U'א', 862, 0x80}, {U'ת', 862, 0x9A}, {U'א', 437, -1},
      {U'é', 437, 0x82}, {U'é', 862, -1},   {U'╔', 862, 0xC9}, {U'☺', 437, 0x01}, {U'\u00A0', 862, 0xFF},
      {U'€', 862, -1},   {7, 862, -1},      {0x7F, 862, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ByteOfGlyph(c.ch, c.codePage), c.b) << std::hex << int(c.ch) << " in " << std::dec << c.codePage;
  }
}

TEST(Glyphs, EveryByteButTheBlankRoundTrips) {
  for (int cp : {437, 862}) {
    // Starts at 1 because byte 0 shows as a space, and a space comes back as 0x20.
    for (int b = 1; b < 256; ++b) {
      EXPECT_EQ(ByteOfGlyph(GlyphOf(static_cast<Byte>(b), cp), cp), b) << b << " in " << cp;
    }
  }
}

TEST(Glyphs, CodePageFromTheEnvironment) {
  const char* saved = std::getenv("DRILL_CODEPAGE");
  // The text is copied because later setenv calls may invalidate the pointer from getenv. The
  // pointer is afterwards tested only for null, which keeps an unset variable distinct from an
  // empty one.
  std::string keep = saved ? saved : "";
  unsetenv("DRILL_CODEPAGE");
  EXPECT_EQ(DisplayCodePage(), 862);
  setenv("DRILL_CODEPAGE", "437", 1);
  EXPECT_EQ(DisplayCodePage(), 437);
  EXPECT_EQ(CodePageSettingError(), "");
  // An unsupported page falls back to 862, and the message names both the bad value and the page
  // used.
  setenv("DRILL_CODEPAGE", "850", 1);
  EXPECT_EQ(DisplayCodePage(), 862);
  EXPECT_NE(CodePageSettingError().find("DRILL_CODEPAGE=850 is not a code page"), std::string::npos);
  EXPECT_NE(CodePageSettingError().find("862"), std::string::npos);
  setenv("DRILL_CODEPAGE", "", 1);
  EXPECT_EQ(CodePageSettingError(), "");
  if (saved) {
    setenv("DRILL_CODEPAGE", keep.c_str(), 1);
  } else {
    unsetenv("DRILL_CODEPAGE");
  }
}

TEST(Glyphs, Utf8Encoding) {
  std::string s;
  AppendUtf8(s, U'A');
  AppendUtf8(s, U'é');
  AppendUtf8(s, U'א');
  AppendUtf8(s, U'╔');
  // The characters take 1, 2, 2 and 3 bytes, so the string is 8 bytes long.
  EXPECT_EQ(s, "Aéא╔");
}

}  // namespace
