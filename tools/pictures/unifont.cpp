/*
 * Turns the text of a .hex font into a map of the glyphs a caller asked for. Lines with unwanted
 * code points are parsed too, so a malformed one anywhere stops the load. After the last line the
 * wanted list is checked against the map. Both checks throw through Fail, so a set that is
 * returned is complete.
 */
#include "tools/pictures/unifont.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "tools/toolerror.h"
#include "tools/toolfiles.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string CodePointName(char32_t ch) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(ch));
  return name;
}

// One line "XXXX:bitmap"; false when it is malformed.
bool ParseLine(std::string_view line, char32_t& code, Glyph& glyph) {
  const size_t colon = line.find(':');
  // One to six digits may stand before the colon, so code stays within 24 bits and cannot
  // overflow.
  if (colon == std::string_view::npos || colon == 0 || colon > 6) return false;
  code = 0;
  for (size_t i = 0; i < colon; ++i) {
    const int d = HexDigit(line[i]);
    if (d < 0) return false;
    code = code * 16 + static_cast<char32_t>(d);
  }
  const std::string_view bits = line.substr(colon + 1);
  if (bits.size() != 32 && bits.size() != 64) return false;
  glyph.width = bits.size() == 32 ? 8 : 16;
  // 32 digits over 16 rows give 2 a row, 64 give 4. A row "18" in a narrow glyph becomes 0x18,
  // with bit 7 as its leftmost pixel.
  const size_t digitsPerRow = bits.size() / GlyphRows;
  for (int y = 0; y < GlyphRows; ++y) {
    std::uint16_t row = 0;
    for (size_t i = 0; i < digitsPerRow; ++i) {
      const int d = HexDigit(bits[y * digitsPerRow + i]);
      if (d < 0) return false;
      row = static_cast<std::uint16_t>(row * 16 + d);
    }
    glyph.rows[y] = row;
  }
  return true;
}

}  // namespace

GlyphSet ParseUnifontHex(std::string_view text, const std::vector<char32_t>& wanted, const std::string& source) {
  const std::unordered_set<char32_t> want(wanted.begin(), wanted.end());
  GlyphSet glyphs;
  size_t lineNumber = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // Without a final newline this lands one past the size, which ends the loop as well.
    at = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    char32_t code = 0;
    Glyph glyph;
    if (!ParseLine(line, code, glyph))
      Fail(source, "line " + std::to_string(lineNumber) + " is not a glyph of the .hex format (CODE:HEXBITS)");
    // A code point given twice keeps its last glyph.
    if (want.count(code)) glyphs[code] = glyph;
  }
  for (char32_t ch : wanted)
    if (!glyphs.count(ch)) Fail(source, "the font has no glyph for " + CodePointName(ch));
  return glyphs;
}

GlyphSet LoadUnifont(const std::string& path, const std::vector<char32_t>& wanted) {
  return ParseUnifontHex(ReadInput(path, {}), wanted, path);
}
