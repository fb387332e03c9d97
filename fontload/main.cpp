/*
 * Starts the font notice: main passes the usage text, the command line and RunFontload to
 * RunProgram and returns its result as the exit status, looking at no argument itself.
 */
#include "fontload/fontnotice.h"
#include "store/console.h"
#include "terminal/program.h"

namespace {
const ProgramUsage usage{"fontload", R"(Offer to send the Hebrew printer font PROHEB.PRO (in the current folder)
to the printer, byte for byte.

Environment: DRILL_PRINTER (a device, FIFO or file; default /dev/lp0),
DRILL_PRINTER_TIMEOUT_MS (default 10000), DRILL_CODEPAGE (862 or 437).
Exit status: 0 after a normal end, 2 after a wrong argument, 2, 5 or 100
when PROHEB.PRO cannot be read, 150 + the error code after an abort in the
printer error box.
See fontload(1).
)"};
}  // namespace

int main(int argc, char** argv) { return RunProgram(usage, argc, argv, RunFontload); }
