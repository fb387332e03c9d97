#include "terminal/terminalclipboard.h"

#include <gtest/gtest.h>

namespace {

// The text in base64 between the sequence's start and its BEL, the padding
// of each length of the last group included.
TEST(ClipboardSequence, TheTextInBase64) {
  const struct {
    std::string text, base64;
  } cases[] = {
      {"", ""},
      {"a", "YQ=="},
      {"ab", "YWI="},
      {"abc", "YWJj"},
      {"\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90\n\xe2\x94\x82\xe2\x98\xba\xe2\x94\x82", "4pSM4pSA4pSQCuKUguKYuuKUgg=="},
      {std::string("\xff\xfe\x00", 3), "//4A"},
  };
  for (const auto& c : cases) EXPECT_EQ(ClipboardSequence(c.text), "\x1b]52;c;" + c.base64 + "\a") << c.text;
}

TEST(ClipboardSequence, NotSentWhereTheTerminalWouldShowIt) {
  for (const char* term : {"xterm-256color", "tmux-256color", "screen", "xterm-kitty", "vt100", ""})
    EXPECT_TRUE(TerminalTakesClipboard(term)) << term;
  for (const char* term : {"linux", "linux-16color"}) EXPECT_FALSE(TerminalTakesClipboard(term)) << term;
}

}  // namespace
