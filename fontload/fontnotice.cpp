#include "fontload/fontnotice.h"

#include "screenlib/areas.h"
#include "screenlib/choice.h"
#include "screenlib/colours.h"
#include "screenlib/diskerror.h"
#include "store/console.h"
#include "store/settings.h"

const char* const FontFileName = "PROHEB.PRO";

namespace {

struct NoticeLine {
  int x, y;
  const char* text;
};

constexpr NoticeLine noticeLines[] = {
    {12, 7, "In order for the Hebrew drill program to print"},
    {12, 8, "to the IBM Proprinter, the Hebrew font must be"},
    {12, 9, "sent to the printer.  The printer must be connected"},
    {12, 10, "and on-line to do this.  The Hebrew program will"},
    {12, 11, "operate normaly without sending the font to the"},
    {12, 12, "printer."},
    {12, 15, "Would you like to download the font : "},
};

// The program reads no settings: it fills the few colours its screens use.
void SetNoticeColours() {
  ColourAt(Colour::Text)->attr = 0x0F;     // text, unhighlighted choices
  ColourAt(Colour::Frame)->attr = 0x04;    // frames
  ColourAt(Colour::Choice)->attr = 0x20;   // the highlighted choice
  ColourAt(Colour::Warning)->attr = 0x04;  // headings of the disk-error box
}

void DownloadFont() {
  ByteFile font;
  OpenByteFile(font, FontFileName);
  // The first byte is read before the end is tested: an empty file is an
  // error, as reading past the end always is.
  do {
    Byte b = ReadByte(font);
    PrinterOut(b);
  } while (!EndOfByteFile(font));
  FinishPrinterJob();
  CloseByteFile(font);
}

}  // namespace

void RunFontload() {
  InstallDiskErrorHandler();
  SetNoticeColours();
  ClearWindow();
  DoubleBox(FontNoticeBox.x, FontNoticeBox.y, FontNoticeBox.w, FontNoticeBox.h);
  SetBackground(0);
  SetForeground(15);
  for (const NoticeLine& line : noticeLines) {
    MoveCursor(line.x, line.y);
    PutText(line.text);
  }
  int answer = 0;
  KeyCode key = 0;
  ChooseOption(1, 50, 15, 0, 0, answer, key, {13});
  if (answer == 0) DownloadFont();
  RestoreDiskErrorHandler();
}
