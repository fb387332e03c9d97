#include "tools/readingorder.h"

#include <fribidi.h>

#include <vector>

#include "store/glyphs.h"

namespace {

FriBidiParType ParType(BaseDirection d) {
  return d == BaseDirection::RightToLeft   ? FRIBIDI_PAR_RTL
         : d == BaseDirection::LeftToRight ? FRIBIDI_PAR_LTR
                                           : FRIBIDI_PAR_ON;
}

// One line through the algorithm; the bytes in visual order, and where each
// came from in the line (visual index to logical index) where asked.
std::string Reorder(const std::string& bytes, FriBidiParType base, int cp, std::vector<int>* origin = nullptr) {
  const FriBidiStrIndex n = static_cast<FriBidiStrIndex>(bytes.size());
  if (origin) {
    origin->resize(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) (*origin)[i] = static_cast<int>(i);
  }
  if (n == 0) return bytes;
  std::vector<FriBidiChar> logical(n), visual(n);
  std::vector<FriBidiStrIndex> visualToLogical(n);
  for (FriBidiStrIndex i = 0; i < n; ++i) logical[i] = GlyphOf(static_cast<Byte>(bytes[i]), cp);
  if (fribidi_log2vis(logical.data(), n, &base, visual.data(), nullptr, visualToLogical.data(), nullptr) == 0)
    return bytes;
  std::string out(bytes.size(), ' ');
  for (FriBidiStrIndex i = 0; i < n; ++i) {
    FriBidiStrIndex from = visualToLogical[i];
    out[i] = bytes[from];
    if (origin) (*origin)[i] = from;
    // A mirrored bracket: its twin's byte, where the code page has one.
    if (visual[i] != logical[from]) {
      int twin = ByteOfGlyph(visual[i], cp);
      if (twin >= 0) out[i] = static_cast<char>(twin);
    }
  }
  return out;
}

FriBidiCharType TypeOf(char c, int cp) { return fribidi_get_bidi_type(GlyphOf(static_cast<Byte>(c), cp)); }

bool HasRightToLeft(const std::string& bytes, int cp) {
  for (char c : bytes)
    if (FRIBIDI_IS_LETTER(TypeOf(c, cp)) && FRIBIDI_IS_RTL(TypeOf(c, cp))) return true;
  return false;
}

// The strong direction nearest the given end of a screen text.
bool EndsRightToLeft(const std::string& screen, int cp) {
  for (auto it = screen.rbegin(); it != screen.rend(); ++it) {
    FriBidiCharType t = TypeOf(*it, cp);
    if (FRIBIDI_IS_LETTER(t)) return FRIBIDI_IS_RTL(t);
  }
  return false;
}

}  // namespace

std::string ScreenOrder(const std::string& reading, BaseDirection direction, int codePage, int width) {
  std::string line = reading;
  if (width > 0 && static_cast<int>(line.size()) < width) line.append(width - line.size(), ' ');
  return Reorder(line, ParType(direction), codePage);
}

bool ReadingOrder(const std::string& screen, int codePage, int width, std::string& reading, BaseDirection& direction) {
  if (!HasRightToLeft(screen, codePage)) return false;
  std::string row = screen;
  if (width > 0 && static_cast<int>(row.size()) < width) row.append(width - row.size(), ' ');
  // Single Hebrew letters among Latin ones (a keyboard picture) read as they
  // stand.
  if (Reorder(row, FRIBIDI_PAR_LTR, codePage) == row) return false;
  // A right-to-left paragraph ends (in reading) at the left; its last strong
  // letter on the screen, at the right, starts it.
  const BaseDirection first = EndsRightToLeft(row, codePage) ? BaseDirection::RightToLeft : BaseDirection::LeftToRight;
  const BaseDirection second =
      first == BaseDirection::RightToLeft ? BaseDirection::LeftToRight : BaseDirection::RightToLeft;
  for (BaseDirection d : {first, second}) {
    std::string candidate = Reorder(row, ParType(d), codePage);
    if (width > 0)
      while (!candidate.empty() && candidate.back() == ' ') candidate.pop_back();
    if (ScreenOrder(candidate, d, codePage, width) != row || candidate == screen) continue;
    reading = candidate;
    direction = d;
    return true;
  }
  return false;
}

namespace {

// The characters of a row of cells (character, attribute pairs).
std::string RowCharacters(const Byte* cells, int width) {
  std::string chars(static_cast<size_t>(width), ' ');
  for (int i = 0; i < width; ++i) chars[static_cast<size_t>(i)] = static_cast<char>(cells[2 * i]);
  return chars;
}

}  // namespace

std::vector<Byte> CellsInScreenOrder(const Byte* reading, int width, BaseDirection direction, int codePage) {
  std::vector<int> origin;
  const std::string screen = Reorder(RowCharacters(reading, width), ParType(direction), codePage, &origin);
  std::vector<Byte> cells(2 * static_cast<size_t>(width));
  for (int i = 0; i < width; ++i) {
    cells[2 * i] = static_cast<Byte>(screen[static_cast<size_t>(i)]);
    cells[2 * i + 1] = reading[2 * origin[static_cast<size_t>(i)] + 1];
  }
  return cells;
}

bool CellsInReadingOrder(const Byte* screen, int width, BaseDirection direction, int codePage,
                         std::vector<Byte>& reading) {
  const std::string row = RowCharacters(screen, width);
  const FriBidiParType base = ParType(direction);
  // The algorithm undoes itself on most rows; where it does not, the other
  // base direction's order may still lay out again as the row stands.
  for (const std::string& candidate : {Reorder(row, base, codePage), Reorder(row, FRIBIDI_PAR_RTL, codePage),
                                       Reorder(row, FRIBIDI_PAR_LTR, codePage)}) {
    std::vector<int> origin;
    if (Reorder(candidate, base, codePage, &origin) != row) continue;
    reading.assign(2 * static_cast<size_t>(width), 0);
    for (int i = 0; i < width; ++i) {
      const int at = origin[static_cast<size_t>(i)];
      reading[2 * at] = static_cast<Byte>(candidate[static_cast<size_t>(at)]);
      reading[2 * at + 1] = screen[2 * i + 1];
    }
    return true;
  }
  return false;
}
