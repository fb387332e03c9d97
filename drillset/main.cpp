#include "drillset/driver.h"
#include "screenlib/program.h"
#include "screenlib/console.h"

namespace {
const ProgramUsage usage{"drillset", R"(Edit the settings of the Hebrew drill, HEBREW.FIL in the current folder:
panels, help pages, keyboards, the two prompt lists and the colour table.
Leaving the main menu with Esc saves the file.

A run ended otherwise (its terminal closed or gone, SIGHUP, SIGTERM or
SIGQUIT) keeps its unsaved edits, the page or field being edited included,
in HEBREW.FIL.recover beside HEBREW.FIL, which is not touched; while
editing, that file is also brought up to date after 3 seconds without a key.
The next start finds it first and asks whether to continue with those edits,
discard them, or end and decide later. A save removes it.

Environment: DRILL_CODEPAGE (862 or 437) chooses how the screen shows the
bytes 0x80..0x9A.
Exit status: 0 after a normal end, 2 after a wrong argument, after a file
error the run-time error number (2 not found, 5 access denied, 100 read past
the end, 101 write failed), and 128 + the signal after an end from outside
(129 a hang-up or a terminal gone, 131 SIGQUIT, 143 SIGTERM).
See drillset(1).
)"};
}  // namespace

int main(int argc, char** argv) { return RunProgram(usage, argc, argv, RunDrillset, true, OutsideEnd::InOrder); }
