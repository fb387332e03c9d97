#include "screenlib/diskerror.h"

#include "screenlib/choice.h"
#include "screenlib/colours.h"

constexpr std::array<std::string_view, 13> diskErrorMessages = {
    "Write Protected Disk", "Unknown unit",       "Drive not ready",      "Unknown command",
    "Data error",           "Bad structure length", "Seek error",         "Unknown media type",
    "Sector not found",     "Printer out of paper", "Write fault",        "Read fault",
    "General failure"};

namespace {

DiskErrorHook previousDiskErrorHandler = DefaultDiskErrorHook;

// A code the table does not know shows its number over an empty text line.
std::string_view MessageOf(int code) {
  if (code < 0 || code >= static_cast<int>(diskErrorMessages.size())) return {};
  return diskErrorMessages[code];
}

void ShowErrorLine(int code) {
  MoveCursor(24, 10);
  SetColour(10);
  PutText("Dos error : ");
  PutNumber(code, 3);
  PutText("  ");
}

}  // namespace

void InstallDiskErrorHandler() {
  previousDiskErrorHandler = GetDiskErrorHook();
  SetDiskErrorHook(DiskErrorHandler);
}

void RestoreDiskErrorHandler() { SetDiskErrorHook(previousDiskErrorHandler); }

HookAnswer DiskErrorHandler(int errorCode) {
  ScreenCopy saved;
  SaveScreen(saved);
  DoubleBox(20, 9, 40, 7);
  int step = 1;
  int retryAbort = 0;
  int yesNo = 1;
  KeyCode key = 0;
  do {
    if (step == 1) {
      ClearArea(21, 10, 38, 5);
      ShowErrorLine(errorCode);
      MoveCursor(24, 12);
      SetColour(1);
      PutText(MessageOf(errorCode));
      retryAbort = 0;
      ChooseOption(7, 22, 14, 0, 0, retryAbort, key, {13});
      step = 2;
    } else {
      ClearArea(21, 10, 38, 5);
      MoveCursor(24, 10);
      SetColour(10);
      PutText("Warning : Aborting an error will");
      MoveCursor(24, 11);
      PutText("          return you to dos.    ");
      yesNo = 1;
      ChooseOption(1, 35, 14, 0, 0, yesNo, key, {13});
      step = yesNo == 1 ? 1 : 3;
    }
  } while (retryAbort != 0 && step != 3);

  if (retryAbort == 0) {
    RestoreScreen(saved);
    return HookAnswer::Retry;
  }
  RestoreDiskErrorHandler();
  ClearWindow();
  DoubleBox(20, 9, 40, 5);
  SetColour(1);
  ShowErrorLine(errorCode);
  MoveCursor(24, 12);
  SetColour(1);
  PutText("Program Aborted");
  MoveCursor(1, 23);
  return HookAnswer::Terminate;
}
