/*
 * Shows a disk error in a box and lets the user retry or abort. Installing saves the current hook
 * and puts DiskErrorHandler in its place; restoring puts the saved one back. The handler loops
 * between a retry/abort question and a confirmation, then answers Retry or Terminate.
 */
#include "screenlib/diskerror.h"

#include "screenlib/areas.h"
#include "screenlib/choice.h"
#include "screenlib/colours.h"
#include "screenlib/screenguard.h"

// The position is the error code, so the order must stay: code 2 gives "Drive not ready".
constexpr std::array<std::string_view, 13> diskErrorMessages = {
    "Write Protected Disk", "Unknown unit", "Drive not ready",    "Unknown command",  "Data error",
    "Bad structure length", "Seek error",   "Unknown media type", "Sector not found", "Printer out of paper",
    "Write fault",          "Read fault",   "General failure"};

namespace {

DiskErrorHook previousDiskErrorHandler = DefaultDiskErrorHook;

// A code the table does not know shows its number over an empty text line.
std::string_view MessageOf(int code) {
  // Code 12 is the last with a text; 13 or -1 gives an empty view.
  if (code < 0 || code >= static_cast<int>(diskErrorMessages.size())) return {};
  return diskErrorMessages[code];
}

void ShowErrorLine(int code) {
  MoveCursor(DiskErrorTextColumn, DiskErrorLineRow);
  SetColour(Colour::Warning);
  PutText("Dos error : ");
  PutNumber(code, 3);
  PutText("  ");
}

}  // namespace

void InstallDiskErrorHandler() {
  // Must be read before the hook is replaced; a second install without a restore would save
  // DiskErrorHandler itself.
  previousDiskErrorHandler = GetDiskErrorHook();
  SetDiskErrorHook(DiskErrorHandler);
}

void RestoreDiskErrorHandler() { SetDiskErrorHook(previousDiskErrorHandler); }

void ResetDiskErrorState() { previousDiskErrorHandler = DefaultDiskErrorHook; }

HookAnswer DiskErrorHandler(int errorCode) {
  ScreenGuard guard;
  DoubleBox(DiskErrorBox.x, DiskErrorBox.y, DiskErrorBox.w, DiskErrorBox.h);
  int step = 1;
  int retryAbort = 0;
  int yesNo = 1;
  KeyCode key = 0;
  // Retry leaves retryAbort at 0 and ends the loop after one pass. Abort leads to step 2, where
  // answer 1 goes back to step 1 and another answer sets step 3.
  do {
    if (step == 1) {
      ClearArea(DiskErrorClear.x, DiskErrorClear.y, DiskErrorClear.w, DiskErrorClear.h);
      ShowErrorLine(errorCode);
      MoveCursor(DiskErrorTextColumn, DiskErrorMessageRow);
      SetColour(Colour::Text);
      PutText(MessageOf(errorCode));
      retryAbort = 0;
      ChooseOption(7, DiskErrorBox.x + 2, DiskErrorChoiceRow, 0, 0, retryAbort, key, {13});
      step = 2;
    } else {
      ClearArea(DiskErrorClear.x, DiskErrorClear.y, DiskErrorClear.w, DiskErrorClear.h);
      MoveCursor(DiskErrorTextColumn, DiskErrorLineRow);
      SetColour(Colour::Warning);
      PutText("Warning : Aborting an error will");
      MoveCursor(DiskErrorTextColumn, DiskErrorSecondRow);
      PutText("          return you to dos.    ");
      yesNo = 1;
      ChooseOption(1, 35, DiskErrorChoiceRow, 0, 0, yesNo, key, {13});
      step = yesNo == 1 ? 1 : 3;
    }
  } while (retryAbort != 0 && step != 3);

  if (retryAbort == 0) return HookAnswer::Retry;
  // The abort box stays on the screen as the program ends.
  guard.Release();
  // The earlier hook is back in place before the program ends.
  RestoreDiskErrorHandler();
  ClearWindow();
  DoubleBox(DiskAbortBox.x, DiskAbortBox.y, DiskAbortBox.w, DiskAbortBox.h);
  SetColour(Colour::Text);
  ShowErrorLine(errorCode);
  MoveCursor(DiskErrorTextColumn, DiskErrorMessageRow);
  SetColour(Colour::Text);
  PutText("Program Aborted");
  MoveCursor(1, 23);
  return HookAnswer::Terminate;
}
