// The console: the 80x25 text page, the text attribute, the output window and
// cursor, the keyboard, sound, the printer stream, files, the disk-error hook
// and ending the program. Everything above this module draws by writing to
// ScreenCells (directly or through these routines); the backend below it
// (terminal or test script) shows the cells and supplies the keys.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "store/backend.h"

using Byte = std::uint8_t;

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;
constexpr int ScreenBytes = 4096;  // 4000 visible bytes and 96 carried along

// Character byte then attribute byte, row-major; cell (x, y) at ((y-1)*80 + (x-1))*2.
extern Byte ScreenCells[ScreenBytes];
extern Byte TextAttr;

using ScreenCopy = std::array<Byte, ScreenBytes>;
void SaveScreen(ScreenCopy& copy);
void RestoreScreen(const ScreenCopy& copy);
inline int CellOffset(int x, int y) { return ((y - 1) * ScreenColumns + (x - 1)) * 2; }

// The backend below (backend.h) that shows the cells and supplies the keys.
class ConsoleBackend;
void SetConsoleBackend(ConsoleBackend* backend);
ConsoleBackend* GetConsoleBackend();
// Shows the cells now (done before every blocking key read and pause).
void PresentScreen();
// Whether the cells were shown since the console started.
bool ScreenWasPresented();

// --- Screen -----------------------------------------------------------------
void SetWindow(int x1, int y1, int x2, int y2);
void ClearWindow();
void ClearToEol();
void InsertLine();
void MoveCursor(int x, int y);
int CursorX();  // relative to the window
int CursorY();
int CursorRow();  // on the whole screen, whatever the window
void SetForeground(int colour);
void SetBackground(int colour);
// Writes the bytes at the cursor in TextAttr; a width above the length pads in
// front with blanks. Codes 7, 8, 10 and 13 act as control codes.
void PutText(std::string_view text, int width = 0);
void PutChar(Byte ch);
void PutNumber(long value, int width = 0);
void NewLine();

// --- Keyboard ---------------------------------------------------------------
bool KeyWaiting();
Byte ReadRawKey();   // 0 then the scan code for keys without a character
Byte ReadKbdChar();  // 27 then the scan code for keys without a character
// Whether the key read last came from a paste (typed characters and Enter
// for its line breaks, never a key without a character).
bool LastKeyPasted();
// Drops what is left of the paste the last key came from, with one bell when
// anything is dropped: a one-line field ends at a pasted line break, and the
// rest must not land on the screens after it.
void DropRestOfPaste();
// Offers UTF-8 text to the system clipboard through the backend (the
// terminal's clipboard sequence); nothing where there is none.
void OfferClipboard(std::string_view utf8);
// The mouse: where the terminal reports it, ReadRawKey gives a mouse event as
// 0 and then MouseReportScan (a scan code no key has), and this tells the
// event last read so. ReadKbdChar passes mouse events by.
MouseEvent MouseEventRead();

// --- Sound and time ---------------------------------------------------------
void Pause(int ms);
void ToneOn(int hz);
void ToneOff();

// --- Printer ----------------------------------------------------------------
// Sends one byte to the printer (DRILL_PRINTER: a device, default /dev/lp0,
// or "|COMMAND" to pipe into), opening it at the first byte. Device errors go
// through the disk-error hook.
void PrinterOut(Byte b);
// Ends the job of a print command: its input is closed and its exit awaited;
// a failure goes through the disk-error hook, and Retry runs the whole job
// again. Nothing to do for a device.
void FinishPrinterJob();
// Closes the printer; a command's job not yet finished is cancelled.
void ClosePrinter();

// --- Disk-error hook --------------------------------------------------------
enum class HookAnswer { Retry = 1, Terminate = 2, Fail = 3 };
using DiskErrorHook = HookAnswer (*)(int dosCode);
DiskErrorHook GetDiskErrorHook();
void SetDiskErrorHook(DiskErrorHook hook);
HookAnswer DefaultDiskErrorHook(int dosCode);  // fails the operation: 150 + code
// Called by the file and device layer on a hard device error. Returns when the
// operation is to be retried; otherwise ends the program (Terminate: exit code
// 150 + code, reporting what was aborted; Fail: run-time error 150 + code).
void ReportDeviceError(int dosCode, std::string_view what);

// --- Files ------------------------------------------------------------------
// DOS error number for an errno value of a failed read or write.
int DosErrorFromErrno(int err, bool writing);
// DOS error number for an errno value of a failed open: an open never reads
// past an end, so what has no number of its own is "access denied".
int DosOpenErrorFromErrno(int err);
// Looks a file up in the current directory: the exact name first, then any
// entry whose name matches regardless of case. Returns the name to open, or
// the name itself when none exists (so the open reports "not found").
std::string FindFileNoCase(const std::string& name);

// A file of bytes opened for reading: one byte per read.
struct ByteFile {
  int fd = -1;
  std::string name;
  Byte buffer[512] = {};
  int filled = 0;
  int next = 0;
  bool atEnd = false;
};
void OpenByteFile(ByteFile& file, const std::string& name);  // run-time error on failure
Byte ReadByte(ByteFile& file);                               // 100 past the end
bool EndOfByteFile(ByteFile& file);
void CloseByteFile(ByteFile& file);

// --- Ending the program -----------------------------------------------------
// Thrown by Halt; every main catches it (RunProgram), restores the terminal,
// prints the report if any and returns the code.
struct ProgramHalt {
  int code = 0;
  std::string report;        // "Runtime error N: ..." or empty
  bool fromOutside = false;  // the run was ended from outside: the terminal may be gone
};
[[noreturn]] void Halt(int code);
[[noreturn]] void RunError(int code, const std::string& explanation);
// Writes "ERROR..." as a line at the cursor and ends with exit code 0.
[[noreturn]] void FatalSettingsError(std::string_view line);

// --- A run ended from outside ----------------------------------------------
// A backend that ends runs in order (the terminal backend of drillset) tells
// the key read when the terminal went away or a hang-up, SIGTERM or SIGQUIT
// asked the program to end. The key read then calls the run-end routine,
// which keeps what must be kept and returns a note for the report, and ends
// the program with ProgramHalt{128 + the signal (129, a hang-up, when the
// terminal went away), fromOutside}; every key read after that ends it so at
// once.
using RunEndRoutine = std::string (*)(int signal);
void SetRunEndRoutine(RunEndRoutine routine);
// While a key is awaited and none has come for idleMs, the idle routine is
// called, once a wait. Null: none.
using IdleRoutine = void (*)();
void SetKeyWaitIdle(int idleMs, IdleRoutine idle);

// --- Start-up ---------------------------------------------------------------
// The start-up state: whole-screen window, cursor (1,1), TextAttr 14, all
// cells blank, no pending scan code, the default disk-error hook, no run-end
// or idle routine, the run not ended.
void InitConsole();