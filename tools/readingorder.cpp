#include "tools/readingorder.h"

#include <fribidi.h>

#include <vector>

#include "screenlib/glyphs.h"

namespace {

FriBidiParType ParType(BaseDirection d) {
  return d == BaseDirection::RightToLeft   ? FRIBIDI_PAR_RTL
         : d == BaseDirection::LeftToRight ? FRIBIDI_PAR_LTR
                                           : FRIBIDI_PAR_ON;
}

// One line through the algorithm; the bytes in visual order.
std::string Reorder(const std::string& bytes, FriBidiParType base, int cp) {
  const FriBidiStrIndex n = static_cast<FriBidiStrIndex>(bytes.size());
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

bool ReadingOrder(const std::string& screen, int codePage, int width, std::string& reading,
                  BaseDirection& direction) {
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
