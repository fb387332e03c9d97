#include "store/console.h"
#include "terminal/program.h"
#include "waitnote/waitnotice.h"

namespace {
const ProgramUsage usage{"waitnote", R"(Leave the notice "One moment please" on the screen and end.

Exit status: 0, also where there is no terminal to show the notice on (2
only after a wrong argument).
See waitnote(1).
)"};
}  // namespace

// The notice is a courtesy to the user: without a terminal to show it on,
// the program still ends with 0, so scripts that run it go on.
int main(int argc, char** argv) { return RunProgram(usage, argc, argv, RunWaitnote, false); }
