// drill_fullsizefile: writes a full-size HEBREW.FIL into the current folder
// for drill_loadsave and drill_plaincopy (bench/loadsave.sh).
#include "bench/fullsizefile.h"

int main() {
  WriteFullSizeFile();
  return 0;
}
