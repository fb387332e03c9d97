/*
 * Packs an image of palette indices into PNG bytes in memory through libpng's simplified
 * interface, asking for the size first and writing second.
 */
#include "tools/pictures/pngimage.h"

#include <png.h>

#include "tools/toolerror.h"

std::string EncodePng(const IndexedImage& image, const std::array<Rgb, 16>& palette) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB_COLORMAP;
  png.colormap_entries = palette.size();
  std::array<png_byte, 3 * 16> colormap{};
  for (size_t i = 0; i < palette.size(); ++i) {
    colormap[3 * i] = palette[i].r;
    colormap[3 * i + 1] = palette[i].g;
    colormap[3 * i + 2] = palette[i].b;
  }
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the size needed. The row stride equals the width, one
  // byte a pixel.
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), image.width, colormap.data()))
    Fail("", std::string("the PNG could not be made: ") + png.message);
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), image.width, colormap.data()))
    Fail("", std::string("the PNG could not be made: ") + png.message);
  // The second call sets size to the bytes actually written.
  bytes.resize(size);
  return bytes;
}
