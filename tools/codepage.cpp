/*
 * Converts settings bytes to UTF-8 text and back, one byte to one glyph of the code page, with
 * \xHH for bytes that cannot stand as themselves. Both directions use StartsEscape, so the writer
 * escapes just those backslashes that the reader would take for an escape. The reader looks for an
 * escape before it decodes a character and stops at the first fault, when bytes may hold a part.
 */
#include "tools/codepage.h"

#include <cstdio>

#include "store/glyphs.h"

namespace {

// Bytes written as escapes even though they have a glyph: 0 shows as a blank
// and 0xFF as a hard space, neither of which reads back or can be seen.
bool AlwaysEscaped(Byte b) { return b == 0x00 || b == 0xFF; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Needs four characters from i; a shorter tail such as "\x4" stays plain text.
bool StartsEscape(std::string_view s, size_t i) {
  return i + 3 < s.size() && s[i] == '\\' && s[i + 1] == 'x' && HexDigit(s[i + 2]) >= 0 && HexDigit(s[i + 3]) >= 0;
}

// One code point from text at i; false on malformed UTF-8.
bool NextCodePoint(std::string_view text, size_t& i, char32_t& c) {
  Byte b = static_cast<Byte>(text[i]);
  int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0 || i + extra >= text.size()) return false;
  // The mask keeps the payload bits of the lead byte: for D7 90, D7 & 1F = 17, then (17 << 6) | 10
  // = U+05D0.
  c = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    Byte t = static_cast<Byte>(text[i + k]);
    if ((t & 0xC0) != 0x80) return false;
    c = (c << 6) | (t & 0x3F);
  }
  i += 1 + extra;
  return true;
}

std::string Hex2(int v) {
  const char* digits = "0123456789ABCDEF";
  return std::string{digits[(v >> 4) & 15], digits[v & 15]};
}

}  // namespace

std::string BytesToText(std::string_view bytes, int codePage) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    Byte b = static_cast<Byte>(bytes[i]);
    // The four bytes \x41 are written as \x5Cx41, which reads back as a backslash followed by x41.
    if (AlwaysEscaped(b) || (b == '\\' && StartsEscape(bytes, i))) {
      out += "\\x" + Hex2(b);
      continue;
    }
    AppendUtf8(out, GlyphOf(b, codePage));
  }
  return out;
}

bool TextToBytes(std::string_view text, int codePage, std::string& bytes, std::string& error) {
  bytes.clear();
  size_t i = 0;
  while (i < text.size()) {
    if (StartsEscape(text, i)) {
      bytes += static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
      i += 4;
      continue;
    }
    char32_t c = 0;
    if (!NextCodePoint(text, i, c)) {
      error = "not valid UTF-8";
      return false;
    }
    int b = ByteOfGlyph(c, codePage);
    if (b < 0) {
      std::string shown;
      AppendUtf8(shown, c);
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      error = "the character \"" + shown + "\" (" + code + ") is not in code page " + std::to_string(codePage) +
              " (write a byte as \\xHH)";
      return false;
    }
    bytes += static_cast<char>(b);
  }
  return true;
}
