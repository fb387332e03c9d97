// Any file imported as ANSI art: it is refused with a message or read into
// at most the area's rows, each a packed row of exactly the area's width
// that holds no character 0.
#include <cstdlib>
#include <string_view>

#include "store/packedline.h"
#include "tools/pictures/ansiart.h"
#include "tools/toolerror.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the area and the options.
  const bool panel = data[0] & 1;
  const ArtArea area{panel ? "the panel" : "a help page", panel ? 32 : 76, panel ? 12 : 200, data[0]};
  const ArtReadOptions options{(data[0] & 2) != 0, (data[0] & 4) != 0, (data[0] & 8) ? 437 : 862};
  const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    const std::vector<PackedLine> lines = ReadAnsiArt(file, area, options);
    if (static_cast<int>(lines.size()) > area.maxRows) std::abort();
    Byte cells[2 * 76];
    for (const PackedLine& line : lines) {
      UnpackCells(line, cells, area.width);
      for (int i = 0; i < area.width; ++i)
        if (cells[2 * i] == 0) std::abort();
    }
  } catch (const ToolError&) {
  }
  return 0;
}
