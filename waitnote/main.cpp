#include "screenlib/console.h"
#include "waitnote/waitnotice.h"

// The notice is a courtesy to the user: without a terminal to show it on,
// the program still ends with 0, so scripts that run it go on.
int main() { return RunProgram(RunWaitnote, false); }
