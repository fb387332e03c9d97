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
  TerminalSignals();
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
  };
  Events TakeEvents();
};

// Writes all of the bytes to standard output; async-signal-safe.
void WriteToTerminal(const char* bytes, std::size_t length);
