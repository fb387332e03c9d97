/*
 * Checks the translation between settings bytes and UTF-8 text in code pages 862 and 437.
 * BytesToText writes bytes that would not read back as \xNN escapes, and TextToBytes turns the
 * text into bytes again or returns false with an error. One test joins the two for a round trip;
 * the others compare each with fixed text, which catches a fault that both directions share.
 */
#include "tools/codepage.h"

#include <gtest/gtest.h>

namespace {

// Starts with byte 0, so the length has to come from size().
std::string AllBytes() {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  return all;
}

TEST(CodePageText, EveryByteRoundTripsInBothCodePages) {
  for (int cp : {862, 437}) {
    const std::string all = AllBytes();
    std::string back, error;
    ASSERT_TRUE(TextToBytes(BytesToText(all, cp), cp, back, error)) << cp << ": " << error;
    EXPECT_EQ(back, all) << cp;
    // Each byte alone, too: an escape must not swallow its neighbours.
    for (int b = 0; b < 256; ++b) {
      std::string one(1, static_cast<char>(b));
      ASSERT_TRUE(TextToBytes(BytesToText(one, cp), cp, back, error)) << b;
      EXPECT_EQ(back, one) << "byte " << b << " in " << cp;
    }
  }
}

TEST(CodePageText, ShowsHebrewInCodePage862AndThePcSetIn437) {
  EXPECT_EQ(BytesToText("\x80\x9A", 862), "את");
  EXPECT_EQ(BytesToText("\x80\x9A", 437), "ÇÜ");
  EXPECT_EQ(BytesToText("\xC9\xCD\x18", 862), "╔═↑");
  std::string bytes, error;
  ASSERT_TRUE(TextToBytes("שלום", 862, bytes, error));
  EXPECT_EQ(bytes, "\x99\x8C\x85\x8D");
  EXPECT_FALSE(TextToBytes("שלום", 437, bytes, error));
  EXPECT_NE(error.find("U+05E9"), std::string::npos) << error;
  EXPECT_FALSE(TextToBytes("Ç", 862, bytes, error));
}

TEST(CodePageText, EscapesWhatWouldNotReadBack) {
  EXPECT_EQ(BytesToText(std::string("a\0b", 3), 862), "a\\x00b");
  EXPECT_EQ(BytesToText("\xFF", 862), "\\xFF");
  // A backslash stays itself unless it would start an escape.
  EXPECT_EQ(BytesToText("C:\\DRILL", 862), "C:\\DRILL");
  // Left alone, this text would read back as the single letter A.
  EXPECT_EQ(BytesToText("\\x41", 862), "\\x5Cx41");
  std::string bytes, error;
  ASSERT_TRUE(TextToBytes("\\x07\\x5cx41\\", 862, bytes, error));
  // Escapes take small hex digits too, and a backslash at the end stands for itself.
  EXPECT_EQ(bytes, "\x07\\x41\\");
}

TEST(CodePageText, RefusesBrokenUtf8AndControlCharacters) {
  std::string bytes, error;
  // 0xD7 opens a two-byte character whose second byte is absent.
  EXPECT_FALSE(TextToBytes("\xD7", 862, bytes, error));
  EXPECT_EQ(error, "not valid UTF-8");
  EXPECT_FALSE(TextToBytes("a\tb", 862, bytes, error));
}

}  // namespace
