// PNG files through libpng: an image of palette indices written as a
// palette PNG.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tools/pictures/vgapalette.h"

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row-major palette indices
};

// The bytes of the PNG file; a ToolError when libpng refuses.
std::string EncodePng(const IndexedImage& image, const std::array<Rgb, 16>& palette);
