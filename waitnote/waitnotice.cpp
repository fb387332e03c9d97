#include "waitnote/waitnotice.h"

#include "screenlib/areas.h"
#include "screenlib/colours.h"
#include "store/console.h"

// The shape of DoubleBox, but always red on black: the wait notice has no
// colour table to draw from.
void DrawNoticeFrame(int x, int y, int width, int height) {
  if (width < 3) width = 3;
  if (height < 3) height = 3;
  SetForeground(4);
  SetBackground(0);
  MoveCursor(x, y);
  PutChar(0xC9);
  PutText(RepeatChar(0xCD, width - 2));
  PutChar(0xBB);
  for (int r = y + 1; r <= y + height - 2; ++r) {
    MoveCursor(x, r);
    PutChar(0xBA);
    MoveCursor(x + width - 1, r);
    PutChar(0xBA);
  }
  MoveCursor(x, y + height - 1);
  PutChar(0xC8);
  PutText(RepeatChar(0xCD, width - 2));
  PutChar(0xBC);
  SetColour(Colour::Text);
}

void RunWaitnote() {
  ClearWindow();
  DrawNoticeFrame(WaitNoticeBox.x, WaitNoticeBox.y, WaitNoticeBox.w, WaitNoticeBox.h);
  SetBackground(0);
  SetForeground(15);
  MoveCursor(32, 10);
  PutText("One moment please");
  MoveCursor(32, 20);
}
