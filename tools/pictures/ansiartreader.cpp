/*
 * Turns the bytes of an ANSI art file into packed rows by playing them on a small model of a
 * terminal. ReadAnsiArt splits off the SAUCE record, settles between UTF-8 and code page bytes and
 * passes the content to ReadCharacters, which gives escape sequences to ReadEscape and printable
 * characters to Put. They share one Canvas: the cursor, the colours, the painted rows and a byte
 * announced by ESC[Np, which the next character must use up. Once the content is read, each row
 * the art reached is packed at the full width of the area.
 */
#include <algorithm>
#include <cstdio>

#include "store/glyphs.h"
#include "store/packedline.h"
#include "tools/pictures/ansiart.h"
#include "tools/pictures/sauce.h"
#include "tools/toolerror.h"

namespace {

constexpr char32_t byteOrderMark = 0xFEFF;
constexpr int farthest = 100000;  // cursor moves stop here, far outside any area
constexpr int tabStop = 8;

// ANSI has red in bit 0 and blue in bit 2, the PC attribute the other way round, so the two bits
// are swapped and green stays. Red 1 becomes 4, yellow 3 becomes 6.
int PcColour(int ansi) { return ((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2); }

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

std::string At(size_t offset) { return " at byte offset " + std::to_string(offset); }

// The UTF-8 sequence at `at`: its length, or 0 when it is not valid.
size_t DecodeUtf8(std::string_view s, size_t at, char32_t& ch) {
  const auto byte = [&s](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned lead = byte(at);
  size_t length = lead < 0x80                   ? 1
                  : lead >= 0xC2 && lead < 0xE0 ? 2
                  : lead >= 0xE0 && lead < 0xF0 ? 3
                  : lead >= 0xF0 && lead < 0xF5 ? 4
                                                : 0;
  // The length is tested before the following bytes are read, so a sequence cut off by the end of
  // the file counts as invalid.
  if (length == 0 || at + length > s.size()) return 0;
  // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
  // for four. E2 96 88 starts with 2, grows to 0x96 and ends as 0x2588.
  ch = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    ch = (ch << 6) | (byte(at + i) & 0x3F);
  }
  // The smallest character each length may encode. Longer spellings of a smaller one, such as E0
  // 80 80, are refused, as are surrogates.
  const char32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (ch < least[length] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return 0;
  return length;
}

// One invalid sequence decides against UTF-8. Plain ASCII gives false as well and is read as code
// page bytes, where most codes below 0x20 are glyphs and no error.
bool LooksLikeUtf8(std::string_view s) {
  bool wide = false;
  for (size_t at = 0; at < s.size();) {
    char32_t ch = 0;
    const size_t length = DecodeUtf8(s, at, ch);
    if (length == 0) return false;
    wide = wide || length > 1;
    at += length;
  }
  return wide;
}

// The colours as a terminal keeps them; what no SGR has set is the area's
// background attribute's.
struct Rendition {
  int foreground = -1;  // 0..15; -1 the default
  int background = -1;  // 0..7; -1 the default
  int blink = -1;       // 0 or 1; -1 the default
  // Kept apart from the colour so that "1;31" and "31;1" both give bright red, and 22 can take the
  // brightness away again.
  bool bold = false;
};

// The cells the art paints, and the cursor of a terminal that shows it.
struct Canvas {
  explicit Canvas(const ArtArea& a) : area(a) {}
  // A reference: the area must outlive the canvas.
  const ArtArea& area;
  bool crop = false;
  int wrapWidth = 0;  // the width the file names; 0: rows end only at line breaks
  // Grows when a cell is painted and so can be shorter than rowCount, if the last rows of the art
  // are empty.
  std::vector<std::vector<Byte>> rows;
  int rowCount = 0;  // rows of the area the art has
  // Both count from 1 and may lie outside the area; Put decides what happens there.
  int row = 1, column = 1;
  bool pendingWrap = false;  // the last column was written: the next character wraps
  int savedRow = 1, savedColumn = 1;
  Rendition rendition;
  // Must be worked out again after every change of the rendition, as SelectRendition does at its
  // end.
  Byte attr = 0;           // of the rendition
  int standsFor = -1;      // the byte the next character stands for (ESC[Np)
  size_t standsForAt = 0;  // where that sequence is
};

[[noreturn]] void Outside(const Canvas& canvas) {
  const ArtArea& area = canvas.area;
  const std::string where = "row " + std::to_string(canvas.row) + ", column " + std::to_string(canvas.column) + ": ";
  if (canvas.row > area.maxRows)
    Fail("", where + "the art is taller than " + area.name + " (" + std::to_string(area.maxRows) +
                 " rows); --crop cuts it");
  Fail("",
       where + "the art is wider than " + area.name + " (" + std::to_string(area.width) + " columns); --crop cuts it");
}

// Writes one character at the cursor and moves on. A byte announced by ESC[Np replaces ch, and a
// postponed wrap is carried out before the cell is chosen, so that the character lands at the
// start of the next row.
void Put(Canvas& canvas, Byte ch) {
  if (canvas.standsFor >= 0) {
    ch = static_cast<Byte>(canvas.standsFor);
    canvas.standsFor = -1;
  }
  if (canvas.pendingWrap) {
    canvas.row = std::min(canvas.row + 1, farthest);
    canvas.column = 1;
    canvas.pendingWrap = false;
  }
  const ArtArea& area = canvas.area;
  if (canvas.column <= area.width && canvas.row <= area.maxRows) {
    // Rows the cursor jumped over are created too, blank and in the area's background.
    while (static_cast<int>(canvas.rows.size()) < canvas.row) {
      std::vector<Byte>& fresh = canvas.rows.emplace_back(2 * static_cast<size_t>(area.width));
      for (int i = 0; i < area.width; ++i) {
        fresh[2 * i] = ' ';
        fresh[2 * i + 1] = area.background;
      }
    }
    Byte* cell = &canvas.rows[canvas.row - 1][2 * (canvas.column - 1)];
    cell[0] = ch;
    cell[1] = canvas.attr;
    canvas.rowCount = std::max(canvas.rowCount, canvas.row);
  } else {
    // A blank shows nothing but its background, so only bits 4 to 6 are compared. Against 0x1F a
    // blank in 0x1E is dropped, while one in 0x4F counts as content.
    const bool content = ch != ' ' || ((canvas.attr ^ area.background) & 0x70) != 0;
    if (content && !canvas.crop) Outside(canvas);
  }
  ++canvas.column;
  // The wrap waits for the next character. With a width of 80, a full row followed by a line break
  // thus moves down once; wrapping at once would leave an empty row between.
  if (canvas.wrapWidth > 0 && canvas.column > canvas.wrapWidth) {
    canvas.column = canvas.wrapWidth;
    canvas.pendingWrap = true;
  } else {
    canvas.column = std::min(canvas.column, farthest);
  }
}

// Called wherever something other than a character may follow ESC[Np: a control code, another
// escape sequence or the end of the file.
void CheckNoStandIn(const Canvas& canvas) {
  if (canvas.standsFor >= 0)
    Fail("", "malformed ANSI sequence" + At(canvas.standsForAt) + ": ESC[" + std::to_string(canvas.standsFor) +
                 "p is not followed by the character it stands for");
}

void LineFeed(Canvas& canvas) {
  CheckNoStandIn(canvas);
  // The row ends here: it belongs to the art even when it is empty.
  if (canvas.row <= canvas.area.maxRows) canvas.rowCount = std::max(canvas.rowCount, canvas.row);
  canvas.row = std::min(canvas.row + 1, farthest);
  // A line feed also returns to the first column, so files with LF alone read like those with CR
  // LF.
  canvas.column = 1;
  canvas.pendingWrap = false;
}

// The clamp keeps row and column small enough that adding a parameter, at most 9999, cannot
// overflow. Dropping the postponed wrap makes the next character land exactly where the move
// ended.
void MoveTo(Canvas& canvas, int row, int column) {
  canvas.row = std::clamp(row, 1, farthest);
  canvas.column = std::clamp(column, 1, farthest);
  canvas.pendingWrap = false;
}

// Bits 0 to 3 are the foreground, 4 to 6 the background, 7 the blink. Each part not set comes from
// the area: over 0x1F, bold and red give 4 | 8 with background 0x10, that is 0x1C.
Byte AttrOf(const Rendition& r, Byte areaBackground) {
  int fg = r.foreground < 0 ? areaBackground & 0x0F : r.foreground;
  if (r.bold) fg |= 0x08;
  const int bg = r.background < 0 ? areaBackground & 0x70 : r.background << 4;
  const int blink = r.blink < 0 ? areaBackground & 0x80 : r.blink << 7;
  return static_cast<Byte>(fg | bg | blink);
}

void SelectRendition(Canvas& canvas, const std::vector<int>& params, std::string_view sequence, size_t offset) {
  Rendition& r = canvas.rendition;
  // Parameters act in their order, so a leading 0 clears what earlier sequences set. ESC[m arrives
  // as a single 0 and resets as well.
  for (int p : params) {
    if (p == 0) {
      r = Rendition{};
    } else if (p == 1) {
      r.bold = true;
    } else if (p == 22) {
      r.bold = false;
    } else if (p == 5 || p == 6) {
      r.blink = 1;
    } else if (p == 25) {
      r.blink = 0;
    } else if (p >= 30 && p <= 37) {
      r.foreground = PcColour(p - 30);
    } else if (p == 39) {
      r.foreground = -1;
    } else if (p >= 40 && p <= 47) {
      r.background = PcColour(p - 40);
    } else if (p == 49) {
      r.background = -1;
    } else if (p >= 90 && p <= 97) {
      // The brightness is part of the colour here, so a later 22 does not remove it: 91 gives 12.
      r.foreground = 0x08 | PcColour(p - 90);
    } else if (p >= 100 && p <= 107) {
      // A bright background is the PC's blink bit, as art editors store it.
      r.background = PcColour(p - 100);
      r.blink = 1;
    } else if (p == 38 || p == 48) {
      // Stopping here also keeps the numbers that follow from being taken as parameters of their
      // own: in "38;5;1" the 5 would switch on blink and the 1 bold.
      Fail("", "colours beyond the 16 of the PC in ESC" + std::string(sequence.substr(1)) + At(offset));
    } else {
      Fail("",
           "unsupported SGR parameter " + std::to_string(p) + " in ESC" + std::string(sequence.substr(1)) + At(offset));
    }
  }
  canvas.attr = AttrOf(r, canvas.area.background);
}

// The escape sequence at `at` (an ESC); returns the offset after it.
size_t ReadEscape(Canvas& canvas, std::string_view s, size_t at) {
  const size_t start = at;
  auto malformed = [start](const std::string& why) { Fail("", "malformed ANSI sequence" + At(start) + ": " + why); };
  CheckNoStandIn(canvas);
  if (at + 1 >= s.size() || s[at + 1] != '[') malformed("ESC is not followed by [");
  at += 2;
  char privateMark = 0;
  if (at < s.size() && s[at] >= '<' && s[at] <= '?') privateMark = s[at++];
  // Starting with one 0 gives omitted numbers a value: ESC[;5H becomes 0 and 5.
  std::vector<int> params{0};
  bool given = false;
  for (; at < s.size() && ((s[at] >= '0' && s[at] <= '9') || s[at] == ';'); ++at) {
    if (s[at] == ';') {
      params.push_back(0);
    } else {
      given = true;
      params.back() = params.back() * 10 + (s[at] - '0');
      // Tested after each digit, so the value never exceeds 99999 before it is refused.
      if (params.back() > 9999) malformed("a number in it is too large");
    }
  }
  const size_t intermediates = at;
  while (at < s.size() && s[at] >= 0x20 && s[at] <= 0x2F) ++at;
  if (at >= s.size()) malformed("it does not end");
  const char final = s[at];
  // Bytes from 0x80 up fail whether char is signed or not: they are either negative or above 0x7E.
  if (final < 0x40 || final > 0x7E)
    malformed("the byte 0x" + Hex(static_cast<unsigned char>(final), 2) + " stands in it");
  const std::string_view sequence = s.substr(start, at + 1 - start);
  auto shown = [sequence] { return "ESC" + std::string(sequence.substr(1)); };
  auto unsupported = [&]() { Fail("", "unsupported ANSI sequence " + shown() + At(start)); };
  // Intermediate bytes were passed over so that the message can show the whole sequence.
  if (intermediates != at) unsupported();
  // Terminal modes (line wrap, cursor, iCE colours, the reordering of
  // right-to-left text) change no cell.
  if (privateMark || (params.size() == 1 && params[0] == 8)) {
    if (final != 'h' && final != 'l') unsupported();
    return at + 1;
  }
  // For the cursor moves, a count that is missing or 0 means 1.
  const int n = std::max(params[0], 1);
  switch (final) {
    case 'm':
      SelectRendition(canvas, params, sequence, start);
      break;
    case 'A':
      MoveTo(canvas, canvas.row - n, canvas.column);
      break;
    case 'B':
      MoveTo(canvas, canvas.row + n, canvas.column);
      break;
    case 'C':
      MoveTo(canvas, canvas.row, canvas.column + n);
      break;
    case 'D':
      MoveTo(canvas, canvas.row, canvas.column - n);
      break;
    case 'H':
    case 'f':
      MoveTo(canvas, std::max(params[0], 1), params.size() > 1 ? std::max(params[1], 1) : 1);
      break;
    case 's':
      canvas.savedRow = canvas.row;
      canvas.savedColumn = canvas.column;
      break;
    case 'u':
      // Without an earlier ESC[s this goes to row 1, column 1.
      MoveTo(canvas, canvas.savedRow, canvas.savedColumn);
      break;
    case 'J':
      // Clearing the screen before the art starts, as .ans files often do.
      if (params.size() != 1 || params[0] != 2 || canvas.rowCount > 0) unsupported();
      MoveTo(canvas, 1, 1);
      break;
    case 'p':
      if (!given || params.size() != 1 || params[0] < 1 || params[0] > 255) malformed("ESC[Np needs a byte 1..255");
      // Nothing is painted yet. After ESC[10p the next character, whatever it looks like, is
      // stored as the byte 0x0A.
      canvas.standsFor = params[0];
      canvas.standsForAt = start;
      break;
    default:
      unsupported();
  }
  return at + 1;
}

// The code page byte of a character of the file; a ToolError when the
// settings' code page has none for it. fileCodePage 0: a character of UTF-8.
Byte SettingsByte(const Canvas& canvas, char32_t glyph, int codePage, Byte fileByte = 0, int fileCodePage = 0) {
  const int b = ByteOfGlyph(glyph, codePage);
  if (b > 0) return static_cast<Byte>(b);
  std::string shown;
  if (fileCodePage) {
    shown = "the byte 0x" + Hex(fileByte, 2) + " (";
    AppendUtf8(shown, glyph);
    shown += " in code page " + std::to_string(fileCodePage) + ")";
  } else {
    shown = "U+" + Hex(glyph, 4) + " \"";
    AppendUtf8(shown, glyph);
    shown += "\"";
  }
  // Where the character would go: past a full row, the start of the next.
  const int row = canvas.pendingWrap ? canvas.row + 1 : canvas.row, column = canvas.pendingWrap ? 1 : canvas.column;
  Fail("", "row " + std::to_string(row) + ", column " + std::to_string(column) + ": " + shown +
               " is not a character of code page " + std::to_string(codePage));
}

// The characters of the art: bytes of the file's code page, or UTF-8.
void ReadCharacters(Canvas& canvas, std::string_view s, bool utf8, int fileCodePage, int codePage) {
  for (size_t at = 0; at < s.size();) {
    char32_t ch = static_cast<Byte>(s[at]);
    size_t length = 1;
    if (utf8 && (length = DecodeUtf8(s, at, ch)) == 0) Fail("", "is not valid UTF-8" + At(at));
    if (ch == 0x1B) {
      at = ReadEscape(canvas, s, at);
      continue;
    }
    if (ch == 0) Fail("", "is not ANSI art: it holds the byte 0x00" + At(at));
    if (ch == '\r') {
      CheckNoStandIn(canvas);
      MoveTo(canvas, canvas.row, 1);
    } else if (ch == '\n') {
      LineFeed(canvas);
    } else if (ch == '\t') {
      CheckNoStandIn(canvas);
      // Goes to the next of the columns 9, 17, 25 and so on without painting: column 1 and column
      // 8 both lead to 9, column 9 to 17.
      MoveTo(canvas, canvas.row, (canvas.column - 1) / tabStop * tabStop + tabStop + 1);
    } else if (utf8 && ch == byteOrderMark && at == 0) {
    } else if (utf8 && (ch < 0x20 || (ch >= 0x7F && ch < 0xA0))) {
      // In a code page file these bytes are the screen's glyphs.
      Fail("", "holds the control character U+" + Hex(ch, 4) + At(at));
    } else if (canvas.standsFor >= 0) {
      // The look-alike is not translated, so it may be a character the settings' code page lacks.
      // Put replaces the 0 with the announced byte.
      Put(canvas, 0);
    } else if (utf8) {
      Put(canvas, SettingsByte(canvas, ch, codePage));
    } else if (fileCodePage == codePage) {
      // With equal code pages the byte is stored as it is, with no detour through its glyph.
      Put(canvas, static_cast<Byte>(ch));
    } else {
      const Byte b = static_cast<Byte>(ch);
      Put(canvas, SettingsByte(canvas, GlyphOf(b, fileCodePage), codePage, b, fileCodePage));
    }
    at += length;
  }
}

}  // namespace

std::vector<PackedLine> ReadAnsiArt(std::string_view file, const ArtArea& area, const ArtReadOptions& options) {
  if (file.empty()) Fail("", "is empty: there is no art in it");
  const ArtFile art = SplitArtFile(file);
  if (art.afterMark.find_first_not_of('\x1A') != std::string_view::npos)
    Fail("", "is not ANSI art: it goes on after its end-of-file mark (0x1A)" + At(art.markAt));
  int fileCodePage = options.codePage;
  Canvas canvas(area);
  canvas.crop = options.crop;
  canvas.attr = area.background;
  if (art.hasSauce) {
    const SauceRecord& sauce = art.sauce;
    if (sauce.dataType != 1)
      Fail("", "is not character art: its SAUCE record gives data type " + std::to_string(sauce.dataType));
    if (sauce.fileType > 2)
      Fail("", "is not ANSI art: its SAUCE record gives character file type " + std::to_string(sauce.fileType));
    // A font that names no code page gives 0 and leaves the settings' code page in force.
    if (const int named = CodePageOfFont(sauce.font)) fileCodePage = named;
    canvas.wrapWidth = sauce.width;
  }
  // A SAUCE record rules out guessing: such a file is read as code page bytes unless the options
  // ask for UTF-8.
  const bool utf8 = options.utf8 || (!art.hasSauce && LooksLikeUtf8(art.content));
  ReadCharacters(canvas, art.content, utf8, fileCodePage, options.codePage);
  CheckNoStandIn(canvas);
  // Put and LineFeed count only rows within the area, so there are at most maxRows lines. Art that
  // paints nothing and has no line break gives none.
  std::vector<PackedLine> lines(static_cast<size_t>(canvas.rowCount));
  std::vector<Byte> blank(2 * static_cast<size_t>(area.width));
  for (int i = 0; i < area.width; ++i) {
    blank[2 * i] = ' ';
    blank[2 * i + 1] = area.background;
  }
  for (int r = 0; r < canvas.rowCount; ++r) {
    // Rows ended by a line feed with nothing painted in or below them have no cells of their own:
    // "A" and two line feeds give two rows, the second taken from blank.
    const std::vector<Byte>& cells = r < static_cast<int>(canvas.rows.size()) ? canvas.rows[r] : blank;
    PackCells(cells.data(), area.width, lines[r]);
  }
  return lines;
}
