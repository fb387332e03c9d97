// Reading back what the settings tool renders: a PNG's pixels and the glyph
// bitmaps of the Unifont .hex file, looked up on their own so the pictures
// are checked against the font and palette, not against the renderer.
#pragma once

#include <png.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

struct RgbImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel
  std::array<std::uint8_t, 3> At(int x, int y) const {
    const size_t i = 3 * (static_cast<size_t>(y) * width + x);
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// An empty image when the bytes are no PNG.
inline RgbImage DecodePngRgb(const std::string& bytes) {
  RgbImage image;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return image;
  png.format = PNG_FORMAT_RGB;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) return RgbImage{};
  return image;
}

using HexGlyphs = std::unordered_map<char32_t, std::array<std::uint8_t, 16>>;

// The 8-pixel glyphs of the .hex file, each as its 16 rows.
inline HexGlyphs ReadHexGlyphs(const std::string& hexPath) {
  HexGlyphs glyphs;
  std::ifstream in(hexPath);
  for (std::string line; std::getline(in, line);) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos || line.size() != colon + 1 + 32) continue;
    std::array<std::uint8_t, 16>& rows = glyphs[static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16))];
    for (int y = 0; y < 16; ++y)
      rows[y] = static_cast<std::uint8_t>(std::stoi(line.substr(colon + 1 + 2 * y, 2), nullptr, 16));
  }
  return glyphs;
}

// The VGA colours in PC order, written out again for the checks.
inline std::array<std::uint8_t, 3> PcRgb(int colour) {
  static const std::uint8_t table[16][3] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                                            {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                                            {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                                            {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
  return {table[colour][0], table[colour][1], table[colour][2]};
}

// How many pixels of the cell at (column, row) (0-based) differ from the glyph
// drawn in fg on bg.
inline int CellMismatches(const RgbImage& image, int column, int row, const std::array<std::uint8_t, 16>& glyph, int fg,
                          int bg, int scale = 1) {
  int wrong = 0;
  for (int y = 0; y < 16 * scale; ++y)
    for (int x = 0; x < 8 * scale; ++x) {
      const bool on = (glyph[y / scale] >> (7 - x / scale)) & 1;
      if (image.At(column * 8 * scale + x, row * 16 * scale + y) != PcRgb(on ? fg : bg)) ++wrong;
    }
  return wrong;
}
