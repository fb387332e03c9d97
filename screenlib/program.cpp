#include <cstdio>
#include <exception>

#include "screenlib/backend.h"
#include "screenlib/console.h"
#include "screenlib/terminal.h"

int RunProgram(void (*body)()) {
  ConsoleBackend* terminal = nullptr;
  int code = 0;
  std::string report;
  try {
    // Inside the try: a missing terminal ends the program with its report.
    terminal = StartTerminalBackend();
    InitConsole();
    body();
  } catch (const ProgramHalt& halt) {
    code = halt.code;
    report = halt.report;
  } catch (const std::exception& e) {
    code = 255;
    report = std::string("Runtime error 255: ") + e.what();
  }
  if (terminal) {
    PresentScreen();
    terminal->Finish();
  }
  SetConsoleBackend(nullptr);
  ClosePrinter();
  if (!report.empty()) std::fprintf(stderr, "%s\n", report.c_str());
  return code;
}
