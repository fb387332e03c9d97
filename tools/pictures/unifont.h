// Glyph bitmaps from a GNU Unifont .hex file (the Debian unifont package):
// one line per code point, "XXXX:" and 32 hex digits for a glyph 8 pixels
// wide or 64 for one 16 wide, 16 rows, a row's bits from the left.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

constexpr const char* DefaultUnifontPath = "/usr/share/unifont/unifont.hex";
constexpr int GlyphRows = 16;

struct Glyph {
  int width = 8;                                // 8 or 16 pixels
  std::array<std::uint16_t, GlyphRows> rows{};  // bit (width - 1 - x) is pixel x
  bool Pixel(int x, int y) const { return (rows[y] >> (width - 1 - x)) & 1; }
};

using GlyphSet = std::unordered_map<char32_t, Glyph>;

// The glyphs of the wanted code points out of the text of a .hex file; every
// line is checked. A ToolError names the source and line of a fault, or the
// first wanted code point the font lacks.
GlyphSet ParseUnifontHex(std::string_view text, const std::vector<char32_t>& wanted, const std::string& source);
// The same from a file.
GlyphSet LoadUnifont(const std::string& path, const std::vector<char32_t>& wanted);
