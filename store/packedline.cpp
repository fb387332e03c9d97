#include "store/packedline.h"

void PackCells(const Byte* cells, int n, PackedLine& packed) {
  packed.clear();
  if (n < 0) n = 0;
  // Attribute runs, each at most 255 cells long.
  int i = 0;
  while (i < n) {
    Byte attr = cells[2 * i + 1];
    int run = 0;
    while (i < n && cells[2 * i + 1] == attr && run < 255) {
      ++run;
      ++i;
    }
    packed += static_cast<char>(attr);
    packed += static_cast<char>(run);
  }
  packed += '\0';
  packed += '\0';
  // Characters with blank runs shortened and trailing blanks dropped. A cell
  // holding 0 is stored as a blank: a 0 byte would start a blank run.
  int blanks = 0;
  for (i = 0; i < n; ++i) {
    Byte ch = cells[2 * i];
    if (ch == ' ' || ch == 0) {
      ++blanks;
      continue;
    }
    while (blanks > 1) {
      int run = blanks > 255 ? 255 : blanks;
      if (blanks - run == 1) --run;  // never leave a lone count of 1 behind a run
      packed += '\0';
      packed += static_cast<char>(run);
      blanks -= run;
    }
    if (blanks == 1) packed += ' ';
    blanks = 0;
    packed += static_cast<char>(ch);
  }
  if (packed.size() > 255) packed.resize(255);
}

void UnpackCells(std::string_view packed, Byte* cells, int n) {
  if (n < 0) n = 0;
  for (int i = 0; i < n; ++i) cells[2 * i] = ' ';
  const int len = static_cast<int>(packed.size() > 255 ? 255 : packed.size());
  auto at = [&](int p) { return static_cast<Byte>(packed[p]); };
  int p = 0, cell = 0;
  // Attribute runs up to the (0, 0) pair; a line without one has no characters.
  while (p + 1 < len && at(p + 1) != 0) {
    Byte attr = at(p);
    for (int c = 0; c < at(p + 1); ++c, ++cell)
      if (cell < n) cells[2 * cell + 1] = attr;
    p += 2;
  }
  p += 2;
  cell = 0;
  while (cell < n && p < len) {
    Byte b = at(p++);
    if (b != 0) {
      cells[2 * cell++] = b;
      continue;
    }
    if (p >= len) break;  // a trailing 0 ends the line
    cell += at(p++);
  }
}
