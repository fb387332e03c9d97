// Any packed line unpacked into a row of 0..84 cells: every write stays in
// the row (the row is its own heap block, so a step outside is caught), and
// no cell is left holding character 0.
#include <cstdlib>
#include <memory>

#include "store/packedline.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int n = data[0] % 85;
  const PackedLine packed(reinterpret_cast<const char*>(data + 1), size - 1);
  std::unique_ptr<Byte[]> cells(new Byte[2 * n]());
  UnpackCells(packed, cells.get(), n);
  for (int i = 0; i < n; ++i)
    if (cells[2 * i] == 0) std::abort();
  return 0;
}
