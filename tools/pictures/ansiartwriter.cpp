#include <array>

#include "store/glyphs.h"
#include "store/packedline.h"
#include "tools/pictures/ansiart.h"
#include "tools/pictures/sauce.h"

namespace {

// PC colour order (blue, green, red) is the reverse of ANSI's.
int AnsiColour(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

// The bytes a viewer of .ans files takes as control codes, each with a
// look-alike character to show in their place.
Byte StandInFor(Byte b) {
  switch (b) {
    case 0x07:
      return 0xF9;  // bullet
    case 0x08:
      return 0xFE;  // inverse bullet: a square
    case 0x09:
      return 'o';  // circle
    case 0x0A:
      return 0xFE;  // inverse circle: a square
    case 0x0D:
      return 0x0E;  // note: double note
    case 0x1A:
      return '>';  // right arrow
    case 0x1B:
      return '<';  // left arrow
    default:
      return 0;
  }
}

}  // namespace

std::string SgrOf(Byte attr, bool utf8) {
  const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  std::string sgr = "0";
  if (!utf8 && fg >= 8) sgr += ";1";
  if (attr & 0x80) sgr += ";5";
  sgr += ";" + std::to_string((utf8 && fg >= 8 ? 90 : 30) + AnsiColour(fg & 7));
  sgr += ";" + std::to_string(40 + AnsiColour(bg));
  return sgr;
}

std::string WriteAnsiArt(const LineList& lines, const ArtArea& area, const ArtWriteOptions& options) {
  // A terminal that reorders right-to-left text by itself is asked not to,
  // as the programs ask it: the cells stand as the screen shows them.
  const bool keepsOrder = options.utf8 && !options.readingOrder;
  std::string out = keepsOrder ? "\x1b[0m\x1b[8l" : "\x1b[0m";
  std::vector<Byte> cells(2 * static_cast<size_t>(area.width));
  std::array<std::string, 256> sgr;  // the colours of each attribute, made once
  for (const std::string_view line : lines) {
    for (int i = 0; i < area.width; ++i) {
      cells[2 * i] = ' ';
      cells[2 * i + 1] = area.background;
    }
    UnpackCells(line, cells.data(), area.width);
    int current = -1;
    for (int i = 0; i < area.width; ++i) {
      const Byte ch = cells[2 * i], attr = cells[2 * i + 1];
      if (attr != current) {
        if (sgr[attr].empty()) sgr[attr] = "\x1b[" + SgrOf(attr, options.utf8) + "m";
        out += sgr[attr];
        current = attr;
      }
      if (options.utf8) {
        AppendUtf8(out, GlyphOf(ch, options.codePage));
      } else if (const Byte standIn = StandInFor(ch)) {
        out += "\x1b[" + std::to_string(ch) + "p" + static_cast<char>(standIn);
      } else {
        out += static_cast<char>(ch);
      }
    }
    // Colours end with the row, so a terminal fills no new line with them.
    out += options.utf8 ? "\x1b[0m\n" : "\x1b[0m\r\n";
  }
  if (keepsOrder) return out + "\x1b[8h";
  if (options.utf8) return out;
  SauceRecord sauce;
  sauce.title = options.title;
  sauce.date = options.date;
  sauce.width = area.width;
  sauce.rows = static_cast<int>(lines.size());
  sauce.font = FontOfCodePage(options.codePage);
  return out + EncodeSauce(sauce, out.size());
}
