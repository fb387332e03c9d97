// Any row of 0..84 cells packed and unpacked again comes back cell for cell
// (a character 0 comes back as the blank it is stored as), and the packed
// line fits its length byte.
#include <cstdlib>
#include <vector>

#include "store/packedline.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int n = static_cast<int>(std::min<size_t>(data[0] % 85, (size - 1) / 2));
  std::vector<Byte> cells(data + 1, data + 1 + 2 * n);
  PackedLine packed;
  PackCells(cells.data(), n, packed);
  if (packed.size() > 255) std::abort();
  std::vector<Byte> back(2 * n, 0xEE);
  UnpackCells(packed, back.data(), n);
  for (int i = 0; i < n; ++i)
    if (cells[2 * i] == 0) cells[2 * i] = ' ';
  if (back != cells) std::abort();
  return 0;
}
