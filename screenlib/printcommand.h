// A print command: the printer named "|COMMAND" in DRILL_PRINTER, run through
// /bin/sh with the font on its standard input (a print queue's client, say
// `lp -d QUEUE -o raw`). What it writes to stdout and stderr is kept in
// memory, off the screen, for the report of a failure.
#pragma once

#include <sys/types.h>

#include <string>

struct PrintCommand {
  pid_t pid = -1;   // its own process group too
  int input = -1;   // the write end of its standard input, non-blocking
  int output = -1;  // a memory file holding its stdout and stderr
};

// Starts the command text; 0, or the errno of what kept it from starting.
int StartPrintCommand(PrintCommand& command, const std::string& text);

// How a command ended, once its input is closed.
struct PrintCommandEnd {
  bool ended = false;      // false: still running when the wait was up
  bool succeeded = false;  // exit status 0
  bool started = true;     // false: the shell could not find or run it
  std::string reason;      // "exit status 1: lp: ..." and the like
};
// Closes the command's input and waits up to timeoutMs for its end. An ended
// command is reaped and cleared; one still running is left as it is.
PrintCommandEnd AwaitPrintCommand(PrintCommand& command, int timeoutMs);
// Ends the command and its children at once, without giving it the end of
// its input, so that a job cut short is not printed half.
void CancelPrintCommand(PrintCommand& command);
// The same for a program ended by a signal, from its handler: the running
// command's group is killed (async-signal-safe; nothing else is touched), and
// its input closes only as the program ends, after the command is gone.
void CancelPrintCommandOnSignal();
