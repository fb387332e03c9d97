// drill_loadsave: the settings editor's load and save as a whole process, on
// HEBREW.FIL in the current folder, with one colour changed between them so
// that the save has something to write.
#include "store/settingsfile.h"

int main() {
  LoadSettings();
  ColourEntry& first = colours[0];
  first.attr = static_cast<Byte>(first.attr ^ 0x01);
  SaveSettings();
  return 0;
}
