// The wait notice: a red framed "One moment please" left on the screen.
#pragma once

void DrawNoticeFrame(int x, int y, int width, int height);
void RunWaitnote();
