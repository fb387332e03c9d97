/*
 * Starts the settings editor by handing a help text, the command line and the drillset entry
 * points to the shared program runner, whose result becomes the exit status. The help text is one
 * constant made of two adjacent raw string literals, which the language joins with nothing between
 * them, so the key table runs on from the first into the second only because the first ends in a
 * line break. Line breaks, blanks and quotes in it are kept as written. The keys it describes are
 * acted on elsewhere, among others in the list screen and the page editor loop, so a key changed
 * there needs its wording changed here too.
 */
#include "drillset/driver.h"
#include "store/console.h"
#include "terminal/program.h"

namespace {
// The keys of each screen in short; the manual page's KEYS section has them all.
const ProgramUsage usage{"drillset",
                         R"(Edit the settings of the Hebrew drill, HEBREW.FIL in the current folder:
panels, help pages, keyboards, the two prompt lists and the colour table.
Leaving the main menu with Esc saves the file; the terminal is then handed
back cleared in its own colours. A paste into a field stops at
its first line break (the rest is dropped with a beep); the panel and help
page editors take every pasted line.

Keys (the bar at the bottom names the function keys of each screen; F1 shows
the help page of the menu item highlighted last):
  Title screen     any key
  Main menu        Up/Down or 1..9 highlight, Enter open, Esc save and end
  Help page (F1)   PgUp/PgDn turn pages, Esc or Space leave
  List screens     Up/Down, PgUp/PgDn, Enter edit, Esc back; keyboards and
                   prompts: F9 delete (Y/N), F10 add; colours: F8 standard
  Fields           characters overwrite, Left/Right, Backspace, Del, F2 the
                   keyboard picture, F3 choose the keyboard (Right/Left/Space,
                   Enter or Esc); Enter next field, Esc the one before
  Choices          Right/Space/Left or a first letter, Enter or Esc
  Colour picker    Left/Right colour, Up/Down foreground or background row,
                   Enter or Esc keep it
  Keyboard list    Enter: the properties menu (key assignments, names,
                   direction, kind, role labels, default keyboards)
  Key assignments  press a key of the picture, arrows on the grid, Enter
                   assign, Esc keep; Enter or Esc ends the editor
  Prompt lines     Enter edit the line (Enter on an empty line asks again)
  Panel and help   arrows; Home/End: start of the row, end of its text, in the
  page editors     writing direction; Backspace back one cell; Ins insert or
                   overwrite; Del delete a cell; Enter next row; F2/F3 as in
                   fields; F4 background; F5 painting colour; F6 paint on/off;
                   F7 delete a row; F8 insert a row; PgUp/PgDn turn the help
                   page's pages; F10 or Esc leave, keeping the edits;
                   Shift+arrows mark a block, Alt+C copy it (also to the
                   system clipboard, where the terminal takes it), Alt+X cut
                   it, Alt+V paste the last block at the cursor
)"
                         R"(  Undo and redo    Alt+U undo, Alt+E redo: in a field its text, in a page
                   editor the page, in the lists and the main menu the
                   settings (the prompt line names what was undone)
  Main menu        Alt+Q leave without saving (asks Y/N when anything changed)
  Unsaved edits    at the start, after a run that ended otherwise: Continue,
                   Discard or Later (a first letter or Right/Left, Enter; Esc
                   later)
  Any screen       Ctrl+Z suspends; Ctrl+C does not end the program

A run ended otherwise (its terminal gone, SIGHUP, SIGTERM, SIGQUIT) keeps
its unsaved edits, the page or field being edited included, in
HEBREW.FIL.recover, brought up to date also after 3 s without a key; the
next start offers them. HEBREW.FIL is not touched; a save removes the file.

The mouse, where the terminal reports it, does what keys do: a click on a
menu item, a list row or an option selects it, and on the selected one is
Enter; a click on a box of the bar (or on Esc) is that key; a click picks a
swatch of the colour picker, a key of the picture or a cell of the grid in
the key assignments; in the panel and help page editors a click places the
cursor, a drag with painting on paints every cell it crosses (with painting
off it marks a block), and the wheel turns help pages (PgUp/PgDn), as in the
help viewer. Other clicks do nothing.
Shift with the mouse selects text in most terminals; DRILL_MOUSE=0 leaves the
mouse to the terminal.

Environment: DRILL_CODEPAGE (862 or 437) chooses how the screen shows the
bytes 0x80..0x9A; DRILL_MOUSE=0 turns the mouse off.
Exit status: 0 after a normal end, 2 after a wrong argument, after a file
error the run-time error number (2 not found, 5 access denied, 100 read past
the end, 101 write failed), and 128 + the signal after an end from outside
(129 a hang-up or a terminal gone, 131 SIGQUIT, 143 SIGTERM).
See drillset(1), section KEYS, for every key on every screen.
)"};
}  // namespace

// No argument is looked at here: argc and argv go on unchanged, and RunDrillset and
// PrepareDrillset are handed over, not called, so when each of them runs is up to RunProgram. The
// usage constant has static storage and therefore outlives the whole run. The int that comes back
// is returned as it is, so the exit statuses promised in the help text depend on RunProgram: an
// end by SIGTERM, signal 15, is to give 128 + 15 = 143, and a hang-up, signal 1, 129. Replacing
// the value here would break scripts that test for them.
int main(int argc, char** argv) {
  return RunProgram(usage, argc, argv, RunDrillset, true, PrepareDrillset, OutsideEnd::InOrder);
}
