/*
 * Cuts rectangles of cells out of a screen image and paints cells as palette indices from a font's
 * bitmaps. A cell is two bytes, character then attribute; the character goes through the code page
 * to a code point, which picks the glyph, so the font has to be loaded for the code page that
 * DrawCells is given.
 */
#include "tools/pictures/rendercells.h"

#include <algorithm>

#include "store/glyphs.h"
#include "tools/pictures/vgapalette.h"

CellGrid CutCells(const Byte* screen, const Area& area) {
  CellGrid grid{area.w, area.h, std::vector<Byte>(static_cast<size_t>(area.w) * area.h * 2)};
  // Area rows count from 1, hence r + 1.
  for (int r = 0; r < area.h; ++r)
    std::copy_n(screen + CellOffset(area.x, area.Row(r + 1)), 2 * area.w, grid.cells.begin() + 2 * area.w * r);
  return grid;
}

std::vector<char32_t> CodePageGlyphs(int codePage) {
  std::vector<char32_t> glyphs;
  for (int b = 0; b < 256; ++b) glyphs.push_back(GlyphOf(static_cast<Byte>(b), codePage));
  return glyphs;
}

namespace {
// A glyph 16 pixels wide is drawn in the 8 columns of a cell, two pixels
// to one.
bool CellPixel(const Glyph& glyph, int x, int y) {
  if (glyph.width == CellWidth) return glyph.Pixel(x, y);
  // Either dot lights the pixel, so a stroke one dot wide is not lost: x = 3 looks at dots 6 and
  // 7.
  return glyph.Pixel(2 * x, y) || glyph.Pixel(2 * x + 1, y);
}
}  // namespace

IndexedImage DrawCells(const CellGrid& grid, const GlyphSet& font, int codePage, int scale) {
  IndexedImage image;
  image.width = grid.columns * CellWidth * scale;
  image.height = grid.rows * CellHeight * scale;
  image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
  // The glyph of each byte, looked up once.
  std::array<const Glyph*, 256> glyphOf{};
  for (int b = 0; b < 256; ++b) {
    auto found = font.find(GlyphOf(static_cast<Byte>(b), codePage));
    // A character the font lacks stays null and is painted as plain background.
    glyphOf[b] = found == font.end() ? nullptr : &found->second;
  }
  for (int row = 0; row < grid.rows; ++row) {
    for (int column = 0; column < grid.columns; ++column) {
      const size_t at = 2 * (static_cast<size_t>(row) * grid.columns + column);
      const Glyph* glyph = glyphOf[grid.cells[at]];
      const std::uint8_t fg = static_cast<std::uint8_t>(ForegroundOf(grid.cells[at + 1]));
      const std::uint8_t bg = static_cast<std::uint8_t>(BackgroundOf(grid.cells[at + 1]));
      for (int y = 0; y < CellHeight; ++y) {
        for (int x = 0; x < CellWidth; ++x) {
          const std::uint8_t colour = glyph && CellPixel(*glyph, x, y) ? fg : bg;
          // At scale 2, column 1 and x = 3 give px = 22, and the fill covers 22 and 23 on two
          // rows.
          const int px = (column * CellWidth + x) * scale, py = (row * CellHeight + y) * scale;
          for (int sy = 0; sy < scale; ++sy)
            std::fill_n(image.pixels.begin() + static_cast<size_t>(py + sy) * image.width + px, scale, colour);
        }
      }
    }
  }
  return image;
}
