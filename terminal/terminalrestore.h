// Restoring the terminal however the program ends: the signal handlers that
// put the terminal back (modes, line discipline) before a fatal signal ends
// the program, and that hand it back while the program is suspended.
#pragma once

#include <csignal>
#include <cstddef>
#include <string>

// Installed for as long as it lives; the handlers only write bytes prepared
// beforehand, set the line discipline and flags, and re-raise.
class TerminalSignals {
 public:
  // endInOrder: a hang-up, SIGTERM and SIGQUIT only set a flag (Events::
  // endSignal) for the program to end itself in order, instead of restoring
  // the terminal and ending the process at once.
  explicit TerminalSignals(bool endInOrder = false);
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // What the handlers write: leave gives the terminal back (to the shell, or
  // while suspended), enter takes it again after a suspension.
  void SetStrings(const std::string& leave, const std::string& enter);
  // The program's own line discipline, set again after a suspension.
  void SaveProgramModes();

  // Readable whenever a flag below was set; drained by TakeEvents.
  int WakeFd() const;
  struct Events {
    bool resized = false;
    bool resumed = false;  // back from a suspension: the screen needs drawing anew
    int endSignal = 0;     // with endInOrder: the first signal that asked to end
  };
  Events TakeEvents();
  // The terminal no longer answers: writing to it from now on waits for it
  // no longer than after an end signal.
  void TerminalGone();
};

// Writes all of the bytes to standard output; async-signal-safe. Once the
// program was asked to end (or the terminal stopped answering), a terminal
// that takes no bytes for a while is given up: it may be gone, and the end
// must not wait for it.
void WriteToTerminal(const char* bytes, std::size_t length);
