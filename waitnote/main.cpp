#include "screenlib/console.h"
#include "waitnote/waitnotice.h"

int main() { return RunProgram(RunWaitnote); }
