#include "drillset/driver.h"
#include "screenlib/program.h"
#include "screenlib/console.h"

namespace {
const ProgramUsage usage{"drillset", R"(Edit the settings of the Hebrew drill, HEBREW.FIL in the current folder:
panels, help pages, keyboards, the two prompt lists and the colour table.
Leaving the main menu with Esc saves the file.

Keys beside those the key bar names: Alt+U undoes and Alt+E redoes the last
change (in a field, a page editor, or the settings from a list or the main
menu); Alt+Q in the main menu leaves without saving, after asking when
anything changed.

Environment: DRILL_CODEPAGE (862 or 437) chooses how the screen shows the
bytes 0x80..0x9A.
Exit status: 0 after a normal end, 2 after a wrong argument, and after a
file error the run-time error number (2 not found, 5 access denied, 100 read
past the end, 101 write failed).
See drillset(1).
)"};
}  // namespace

int main(int argc, char** argv) { return RunProgram(usage, argc, argv, RunDrillset); }
