#include "fontload/fontnotice.h"
#include "screenlib/console.h"

int main() { return RunProgram(RunFontload); }
