#include "drillset/driver.h"
#include "screenlib/console.h"

int main() { return RunProgram(RunDrillset); }
