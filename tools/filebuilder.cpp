#include <algorithm>

#include "drillset/settingsfile.h"
#include "tools/settingsimage.h"

namespace {

constexpr int HeaderBytes = 48;

void Put(std::vector<Byte>& file, std::uint64_t at, const Byte* bytes, size_t count) {
  if (file.size() < at + count) file.resize(at + count, 0);
  std::copy(bytes, bytes + count, file.begin() + static_cast<std::ptrdiff_t>(at));
}

void PutLine(std::vector<Byte>& file, std::uint64_t& at, const PackedLine& line) {
  Byte length = static_cast<Byte>(std::min<size_t>(line.size(), 255));
  Put(file, at, &length, 1);
  Put(file, at + 1, reinterpret_cast<const Byte*>(line.data()), length);
  at += 1 + length;
}

}  // namespace

std::vector<Byte> BuildSettingsFile(const FileExtras& extras) {
  constexpr int sizes[6] = {MenusBytes, ColoursBytes, KeyboardSetBytes, PromptsBytes, PanelsBytes, HelpPagesBytes};
  std::array<std::uint64_t, 8> pos{};
  std::uint64_t cursor = HeaderBytes;
  for (int k = 1; k <= 6; ++k) {
    pos[k] = cursor;
    cursor += sizes[k - 1];
  }
  for (MenuDef& m : menus) {
    m.itemCount = static_cast<std::int16_t>(m.items.size());
    m.itemWidth = 0;
    for (const MenuItem& item : m.items) m.itemWidth = std::max<std::int16_t>(m.itemWidth, item.text.Length());
    m.itemsPos = Float48FromWhole(m.items.empty() ? 0 : cursor);
    m.itemsLink = {};
    cursor += MenuItemBytes * m.items.size();
  }
  pos[7] = cursor;

  std::vector<Byte> file;
  for (PanelDef& p : panels) {
    p.lineCount = static_cast<std::int16_t>(p.lines.size());
    p.linesPos = Float48FromWhole(p.lines.empty() ? 0 : cursor);
    for (const PackedLine& line : p.lines) PutLine(file, cursor, line);
  }
  for (HelpPageDef& h : helpPages) {
    h.lineCount = static_cast<std::int16_t>(h.lines.size());
    h.linesPos = Float48FromWhole(h.lines.empty() ? 0 : cursor);
    for (const PackedLine& line : h.lines) PutLine(file, cursor, line);
  }

  Byte header[HeaderBytes];
  for (int k = 0; k < 8; ++k) {
    Float48 f = k == 0 ? extras.sectionPos0 : Float48FromWhole(pos[k]);
    std::copy(f.raw.begin(), f.raw.end(), header + 6 * k);
  }
  Put(file, 0, header, HeaderBytes);
  std::vector<Byte> image;
  auto fresh = [&image](int size) {
    image.assign(size, 0);
    return image.data();
  };
  auto put = [&](int k) { Put(file, pos[k], image.data(), image.size()); };
  EncodeMenus(fresh(MenusBytes));
  put(1);
  EncodeColours(fresh(ColoursBytes));
  put(2);
  EncodeKeyboardSet(fresh(KeyboardSetBytes));
  put(3);
  EncodePrompts(fresh(PromptsBytes));
  put(4);
  EncodePanels(fresh(PanelsBytes));
  put(5);
  EncodeHelpPages(fresh(HelpPagesBytes));
  put(6);
  for (const MenuDef& m : menus) {
    std::uint64_t at = 0;
    Float48ToOffset(m.itemsPos, at);
    for (const MenuItem& item : m.items) {
      Byte entry[MenuItemBytes] = {};
      EncodeMenuItem(item, entry);
      Put(file, at, entry, MenuItemBytes);
      at += MenuItemBytes;
    }
  }
  file.resize((file.size() + BlockSize - 1) / BlockSize * BlockSize, 0);
  return file;
}
