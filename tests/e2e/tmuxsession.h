// End-to-end harness: a real program in its own tmux server at 80x25.
//
// Each session runs on a tmux server of its own (a socket of its own), so
// tests may run in parallel. The pane stays after the program ends, with its
// last screen, cursor and exit status intact: the shell that ran the command
// reports the status in the pane's title and keeps the terminal open (tmux's
// remain-on-exit, on as well, covers a command that execs; alone it can lose
// a program's last output). A missing tmux throws, which fails the test:
// these tests never skip.
#pragma once

#include <string>
#include <utility>
#include <vector>

// The program's path in the build tree, for the tests' commands.
std::string ProgramPath(const std::string& name);

struct TmuxSession {
  // Starts command (a shell command line) in workDir with the extra
  // environment (TERM among them picks the terminal type; tmux-256color
  // otherwise; LANG is C.UTF-8).
  TmuxSession(const std::string& workDir, const std::string& command,
              const std::vector<std::pair<std::string, std::string>>& env = {});
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys by their tmux names ("Enter", "Escape", "F1", "Down", "PPage",
  // "NPage", "M-a" for Alt+A, or a single character), one at a time. After an
  // Escape the harness waits longer than the programs' Esc delay, so a key
  // after it is not taken for an Alt chord.
  void SendKeys(const std::vector<std::string>& keys);
  // Literal text, as typed.
  void Type(const std::string& text);
  // Text pasted as a terminal pastes it (bracketed when the program asked
  // for that); line breaks arrive as carriage returns.
  void Paste(const std::string& text);
  // capture-pane -p, with -e for the escape sequences of the attributes.
  std::string Capture(bool withEscapes = false);
  // Polls the screen until text shows somewhere on it.
  bool WaitForText(const std::string& text, int timeoutMs = 5000);
  // Polls until the command has ended and all its output is on the screen;
  // exitStatus is its exit code (128 + the signal number when a signal ended
  // it).
  bool WaitForExit(int& exitStatus, int timeoutMs = 5000);
  // The pane's rows (25 unless resized) as UTF-8 strings of 80 characters
  // each (more on a wider pane).
  std::vector<std::string> Lines();
  // The cursor as 1-based column and row.
  bool Cursor(int& column, int& row);
  // A tmux format of the pane ("#{alternate_on}", "#{pane_pid}" ...).
  std::string Format(const std::string& format);
  // The bells the program has sounded so far, and a wait until there are at
  // least count (tmux reports them a moment after they ring).
  int Bells();
  bool WaitForBells(int count, int timeoutMs = 2000);
  // Resizes the pane, as a user resizing the terminal window.
  void Resize(int columns, int rows);
  // Any other tmux command on the session's server ("set", "show-buffer"
  // ...): its standard output.
  std::string Command(const std::vector<std::string>& args);
  // Kills the pane and its terminal, as closing the window or losing the
  // connection does: the program gets a hang-up and its terminal is gone.
  void KillPane();

  std::string socketName;
  std::string configDir;
  bool started = false;
};

// One cell of the pane as capture-pane -e shows it. Colours are terminal
// colour numbers (0..255), -1 for the terminal's default.
struct TermCell {
  std::string glyph = " ";  // UTF-8
  int fg = -1, bg = -1;
  bool bold = false, blink = false, reverse = false;
  // In the capture: tmux leaves out the cells an erase filled, whatever
  // their colour, so those are not known from it.
  bool captured = false;
};
using TermScreen = std::vector<std::vector<TermCell>>;  // [row 0..24][column 0..79]

// Parses capture-pane -p -e -N output: attributes carry from line to line.
TermScreen ParseCapture(const std::string& escaped, int rows = 25, int columns = 80);
TermScreen Cells(TmuxSession& session);
// The PC colour number (0..15) a cell shows, -1 for the default colour.
// Bold with one of the first 8 colours counts as its bright form.
int PcForeground(const TermCell& cell);
int PcBackground(const TermCell& cell);

// Columns x1..x2 (1-based, inclusive) of a UTF-8 row.
std::string Columns(const std::string& line, int x1, int x2);
