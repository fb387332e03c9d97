#include "screenlib/helppage.h"

#include <string>

#include "screenlib/colours.h"
#include "screenlib/keys.h"
#include "screenlib/menu.h"
#include "screenlib/packedline.h"
#include "screenlib/settings.h"

namespace {

constexpr int linesPerPage = 18;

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

void ShowHelpPage() {
  const HelpPageDef* p = HelpPageAt(currentHelpPage);
  // A page that claims lines but holds none has nothing to show either.
  if (!p || p->lineCount <= 0 || p->lines.empty()) return;
  ScreenCopy saved;
  SaveScreen(saved);
  SetColour(1);
  ClearWindow();
  DoubleBox(1, 1, 80, 22);
  SetColour(3);
  MoveCursor(4, 1);
  PutText(p->title.Text());
  SetAttr(p->background);
  ClearArea(2, 2, 78, 20);

  // Lines are addressed by index: `line` at or past the end is the end of the list.
  const size_t count = p->lines.size();
  size_t line = 0;
  int page = 1;
  const int pages = (p->lineCount - 1) / linesPerPage + 1;
  KeyCode key = 0;
  do {
    const size_t start = line;
    SetColour(3);
    MoveCursor(64, 1);
    PutText("Page " + NumberText(page, 2, 0) + " of " + NumberText(pages, 2, 0));
    SetAttr(p->background);
    ClearArea(2, 2, 78, 20);
    for (int i = 1; i <= linesPerPage && line < count; ++i, ++line)
      UnpackCells(p->lines[line], &ScreenCells[CellOffset(3, i + 2)], 76);
    const bool hasNext = line < count;
    const bool hasPrevious = start > 0;
    SetColour(4);
    MoveCursor(18, 24);
    PutText(HelpPrompt(hasPrevious, hasNext) + std::string(20, ' '));
    MoveCursor(1, 24);
    for (;;) {
      key = GetKeyCode();
      if (key == KeyEsc || key == ' ') break;
      if (key == KeyPgDn && hasNext) break;
      if (key == KeyPgUp && hasPrevious) break;
    }
    if (key == KeyPgUp) {
      line = start > linesPerPage ? start - linesPerPage : 0;
      --page;
    } else if (key == KeyPgDn) {
      ++page;
    }
  } while (key != KeyEsc && key != ' ');
  RestoreScreen(saved);
}
