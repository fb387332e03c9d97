// Placeholder until the printer stream lands.
#include "screenlib/console.h"

void PrinterOut(Byte) {}
void ClosePrinter() {}
