/*
 * Shows the help page that currentHelpPage selects, one screenful at a time, until Space or Esc.
 * ShowHelpPage draws the frame and title once, then loops: it draws text from an index into the
 * page's lines, tells from that index whether pages stand before and after, words the prompt to
 * match and waits for a key that can act.
 */
#include "screenlib/helppage.h"

#include <string>

#include "screenlib/areas.h"
#include "screenlib/colours.h"
#include "screenlib/keys.h"
#include "screenlib/packedarea.h"
#include "screenlib/screenguard.h"
#include "store/settings.h"

namespace {

constexpr int linesPerPage = HelpText.h;

std::string HelpPrompt(bool hasPrevious, bool hasNext) {
  std::string s = "Press one of the following :";
  if (hasPrevious) s += " PgUp";
  if (hasPrevious && hasNext) s += ", ";
  if (hasNext) s += " PgDown";
  if (hasPrevious || hasNext) s += " or";
  s += " [SPACE] to exit help.";
  return s;
}

}  // namespace

std::int16_t currentHelpPage = 0;

void ResetHelpPageState() { currentHelpPage = 0; }

void ShowHelpPage() {
  const HelpPageDef* p = HelpPageAt(currentHelpPage);
  // A page that claims lines but holds none has nothing to show either.
  if (!p || p->lineCount <= 0 || p->lines.empty()) return;
  ScreenGuard guard;
  SetColour(Colour::Text);
  ClearWindow();
  DoubleBox(HelpFrame.x, HelpFrame.y, HelpFrame.w, HelpFrame.h);
  SetColour(Colour::Title);
  MoveCursor(TitleColumn, TitleRow);
  PutText(p->title.Text());
  SetAttr(p->background);
  ClearArea(HelpClear.x, HelpClear.y, HelpClear.w, HelpClear.h);

  // Lines are addressed by index: `line` at or past the end is the end of the list.
  const size_t count = p->lines.size();
  size_t line = 0;
  int page = 1;
  // Rounds up: a lineCount equal to linesPerPage gives 1 page, one line more gives 2.
  const int pages = (p->lineCount - 1) / linesPerPage + 1;
  KeyCode key = 0;
  do {
    const size_t start = line;
    SetColour(Colour::Title);
    MoveCursor(HelpPageNumberColumn, TitleRow);
    PutText("Page " + NumberText(page, 2, 0) + " of " + NumberText(pages, 2, 0));
    SetAttr(p->background);
    ClearArea(HelpClear.x, HelpClear.y, HelpClear.w, HelpClear.h);
    // Leaves line at the next page's first line, so PgDn has only the page number to change.
    line += static_cast<size_t>(DrawPackedLines(p->lines, HelpText, line));
    const bool hasNext = line < count;
    const bool hasPrevious = start > 0;
    SetColour(Colour::Prompt);
    MoveCursor(HelpPromptColumn, HelpPromptRow);
    // Prompts differ by up to 17 characters, so 20 blanks wipe the tail of a longer one.
    PutText(HelpPrompt(hasPrevious, hasNext) + std::string(20, ' '));
    MoveCursor(1, HelpPromptRow);
    for (;;) {
      // Read with GetKeyCode, since GetKey would open help again on F1.
      key = GetKeyCode();
      if (key == KeyEsc || key == ' ') break;
      if (key == KeyPgDn && hasNext) break;
      if (key == KeyPgUp && hasPrevious) break;
    }
    if (key == KeyPgUp) {
      // The index is unsigned: without the test a step back near the start would wrap.
      line = start > linesPerPage ? start - linesPerPage : 0;
      --page;
    } else if (key == KeyPgDn) {
      ++page;
    }
  } while (key != KeyEsc && key != ' ');
}
