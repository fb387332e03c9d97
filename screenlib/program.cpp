#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "screenlib/backend.h"
#include "screenlib/commandline.h"
#include "screenlib/console.h"
#include "screenlib/filelayer.h"
#include "screenlib/terminal.h"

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
}  // namespace

int RunProgram(const ProgramUsage& program, int argc, char** argv, void (*body)(), bool needsTerminal) {
  // Before the terminal's handlers: they leave a signal found ignored alone.
  const FileSizeSignalIgnored writesPastTheLimitFail;
  std::string out, err;
  int status = TakeProgramArguments(program, std::vector<std::string>(argv + 1, argv + argc), out, err);
  std::fputs(out.c_str(), stdout);
  std::fputs(err.c_str(), stderr);
  if (status != RunTheProgram) return std::fflush(stdout) == 0 ? status : 1;
  ConsoleBackend* terminal = nullptr;
  ProgramHalt end;
  bool reportBelowScreen = false;
  try {
    // Inside the try: a missing terminal ends the program with its report.
    terminal = StartTerminalBackend();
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
    // so the last screen stays whole above it.
    reportBelowScreen = terminal && drawn && !end.report.empty();
    if (reportBelowScreen) {
      SetWindow(1, 1, ScreenColumns, ScreenRows);
      MoveCursor(1, ScreenRows);
    }
    if (terminal && drawn) PresentScreen();
    if (terminal) terminal->Finish();
  }
  SetConsoleBackend(nullptr);
  ClosePrinter();
  if (reportBelowScreen) {
    std::fputs("\n", stdout);
    std::fflush(stdout);
  }
  if (!end.report.empty()) std::fprintf(stderr, "%s: %s\n", program.name, end.report.c_str());
  return end.code;
}
