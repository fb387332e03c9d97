#include "terminal/program.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "store/backend.h"
#include "store/console.h"
#include "store/files/filelayer.h"
#include "store/glyphs.h"
#include "terminal/commandline.h"
#include "terminal/terminal.h"

namespace {
// The program's own body, with its exit code and report.
ProgramHalt RunBody(void (*body)()) {
  try {
    body();
  } catch (const ProgramHalt& halt) {
    return halt;
  } catch (const std::exception& e) {
    return ProgramHalt{255, std::string("Runtime error 255: ") + e.what()};
  }
  return ProgramHalt{};
}

bool RowBlank(int y) {
  for (int x = 1; x <= ScreenColumns; ++x) {
    const Byte ch = ScreenCells[CellOffset(x, y)];
    if (ch != ' ' && ch != 0) return false;
  }
  return true;
}

// The terminal rows a line of text takes, wrapped at the terminal's width.
int RowsOf(const std::string& text, int columns) {
  int rows = 0;
  size_t start = 0;
  for (;;) {
    const size_t end = std::min(text.find('\n', start), text.size());
    int characters = 0;
    for (size_t i = start; i < end; ++i) characters += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    rows += std::max(1, (characters + columns - 1) / columns);
    if (end == text.size()) return rows;
    start = end + 1;
  }
}

// Where a report after a drawn screen starts when the terminal has no row
// below the 25, so that writing below them would scroll the screen up: on
// the blank rows at the bottom of the screen instead, from the cursor's row
// when it stands among them (an aborted fontload leaves it on row 23, under
// its box), higher where the report's lines need it, and never so low that
// the line after the report would scroll. 0: below the screen (a taller
// terminal, or no blank rows at the bottom).
int ReportRowOnScreen(ConsoleBackend& terminal, const std::string& report) {
  int rows = 0, columns = 0;
  if (!terminal.TerminalSize(rows, columns) || rows != ScreenRows || columns < ScreenColumns) return 0;
  int firstBlank = ScreenRows + 1;
  while (firstBlank > 1 && RowBlank(firstBlank - 1)) --firstBlank;
  if (firstBlank > ScreenRows) return 0;
  return std::max(firstBlank, std::min(CursorRow(), ScreenRows - RowsOf(report, columns)));
}
}  // namespace

int RunProgram(const ProgramUsage& program, int argc, char** argv, void (*body)(), bool needsTerminal,
               void (*prepare)(), OutsideEnd outsideEnd) {
  // Before the terminal's handlers: they leave a signal found ignored alone.
  const FileSizeSignalIgnored writesPastTheLimitFail;
  std::string out, err;
  int status = TakeProgramArguments(program, std::vector<std::string>(argv + 1, argv + argc), out, err);
  std::fputs(out.c_str(), stdout);
  std::fputs(err.c_str(), stderr);
  if (status != RunTheProgram) return std::fflush(stdout) == 0 ? status : 1;
  // Refused before the terminal is touched; the notice that only stays on the
  // screen shows anyway (it holds no byte the code pages differ in).
  if (const std::string wrong = CodePageSettingError(); !wrong.empty()) {
    std::fprintf(stderr, "%s: %s\n", program.name, wrong.c_str());
    if (needsTerminal) return 2;
  }
  if (prepare) {
    const ProgramHalt refused = RunBody(prepare);
    if (refused.code != 0 || !refused.report.empty()) {
      if (!refused.report.empty()) std::fprintf(stderr, "%s: %s\n", program.name, refused.report.c_str());
      return refused.code;
    }
  }
  ConsoleBackend* terminal = nullptr;
  ProgramHalt end;
  bool reportBelowScreen = false;
  try {
    // Inside the try: a missing terminal ends the program with its report.
    terminal = StartTerminalBackend(outsideEnd == OutsideEnd::InOrder);
  } catch (const ProgramHalt& halt) {
    end = halt;
  }
  if (terminal || !needsTerminal) {
    InitConsole();
    ScreenCopy startScreen;
    SaveScreen(startScreen);
    end = RunBody(body);
    // A program that failed before drawing anything (a missing settings file,
    // say) leaves the terminal as it found it, with just the report.
    bool drawn = ScreenWasPresented() || std::memcmp(startScreen.data(), ScreenCells, ScreenBytes) != 0;
    // A report after a drawn screen starts on a fresh line below its 25 rows,
    // so the last screen stays whole above it; on a terminal of just those
    // rows, on blank ones of its own.
    if (terminal && drawn && !end.report.empty()) {
      const int row = ReportRowOnScreen(*terminal, std::string(program.name) + ": " + end.report);
      reportBelowScreen = row == 0;
      SetWindow(1, 1, ScreenColumns, ScreenRows);
      MoveCursor(1, reportBelowScreen ? ScreenRows : row);
    }
    if (terminal && drawn) PresentScreen();
    // A job cut short is cancelled while the signal handlers still stand, so
    // that no signal from here on leaves its command with the end of its input.
    ClosePrinter();
    if (terminal) terminal->Finish();
  }
  SetConsoleBackend(nullptr);
  // The terminal may be gone, and standard error with it: the report is
  // written if it can be, and the program ends with its status either way.
  if (end.fromOutside) std::signal(SIGPIPE, SIG_IGN);
  if (reportBelowScreen) {
    std::fputs("\n", stdout);
    std::fflush(stdout);
  }
  if (!end.report.empty()) std::fprintf(stderr, "%s: %s\n", program.name, end.report.c_str());
  return end.code;
}
