/*
 * Draws the start screen into the console's cells, waits for a key and leaves a cleared window
 * behind. The text is placed at fixed window coordinates, with colours switched between blocks.
 */
#include "screenlib/titlescreen.h"

#include "screenlib/areas.h"
#include "screenlib/colours.h"
#include "screenlib/keys.h"
#include "store/console.h"

namespace {
constexpr std::string_view noticeText = "   Settings editor for the vocabulary drill      ";
constexpr std::string_view sponsorText = " Settings Editor ";
static_assert(noticeText.size() == 49, "the notice line fills its 49 columns");
static_assert(sponsorText.size() <= 17, "the sponsor credit fits the box");

// MoveCursor ignores a position outside the window, and the text would then land wherever the
// cursor stood.
void WriteAt(int x, int y, std::string_view text) {
  MoveCursor(x, y);
  PutText(text);
}
}  // namespace

// A const at namespace scope has internal linkage unless declared extern, and other files could
// not link to it.
extern const std::string_view titleNoticeLine = noticeText;
extern const std::string_view titleSponsorLine = sponsorText;

void ShowTitleScreen() {
  ClearWindow();
  DoubleBox(TitleFrame.x, TitleFrame.y, TitleFrame.w, TitleFrame.h);
  // Only the foreground changes, so every text stands on colour 1's background.
  SetForeground(4);
  WriteAt(20, 5, "           University of Corvantha            ");
  WriteAt(20, 6, "            Kodel Vocabulary Drill            ");
  WriteAt(20, 7, titleNoticeLine);
  SetForeground(15);
  WriteAt(20, 10, "   Project Director   : Prof. Ilan Brevoth        ");
  WriteAt(20, 11, "   Author & Developer : Dr. Dovrat Halbersten     ");
  WriteAt(20, 12, "   Programmer         : Gideon Prauss             ");
  SetForeground(1);
  // Two corners and 18 dashes span columns 31 to 50. Text starting at 32 with at most 17
  // characters ends by column 48, clear of the right border.
  WriteAt(31, 16, "\xDA" + RepeatChar(0xC4, 18) + "\xBF");
  for (int y = 17; y <= 18; ++y) {
    WriteAt(31, y, "\xB3");
    WriteAt(50, y, "\xB3");
  }
  WriteAt(31, 19, "\xC0" + RepeatChar(0xC4, 18) + "\xD9");
  WriteAt(32, 17, " Project Tellmar ");
  WriteAt(32, 18, titleSponsorLine);
  SetForeground(15);
  WriteAt(27, 21, " Press any key to continue");
  GetKeyCode();
  // The colour comes first because ClearWindow fills the cells with the current attribute.
  SetColour(Colour::Text);
  ClearWindow();
}
