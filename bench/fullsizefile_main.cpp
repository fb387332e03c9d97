// drill_fullsizefile [SCALE]: writes a full-size HEBREW.FIL into the current
// folder for drill_loadsave and drill_plaincopy (bench/loadsave.sh); with
// SCALE, help pages of SCALE times as many lines (16: 32,000 lines each).
#include <cstdlib>

#include "bench/fullsizefile.h"

int main(int argc, char** argv) {
  const int scale = argc > 1 ? std::atoi(argv[1]) : 1;
  if (scale < 1 || scale > 16) return 2;
  WriteFullSizeFile(false, scale);
  return 0;
}
