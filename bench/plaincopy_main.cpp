// drill_plaincopy: the yardstick for drill_loadsave. HEBREW.FIL in the
// current folder read whole, written beside itself, flushed and renamed over
// itself, the folder flushed.
#include "bench/plaincopy.h"

int main() {
  PlainCopy("HEBREW.FIL", "HEBREW.FIL.copy", "HEBREW.FIL");
  return 0;
}
