#include <algorithm>

#include "store/settingsfile.h"
#include "tools/settingsimage.h"

std::vector<Byte> BuildSettingsFile(const FileExtras& extras) {
  // Where a fresh file places its parts: the header, the sections one after
  // another in stored order, the menu item lists, then the line area.
  SettingsHeader header;
  header.Unused() = extras.sectionPos0;
  std::uint64_t cursor = SettingsHeaderBytes;
  for (const SectionLayout& s : sectionLayouts) {
    header.SectionPos(s.section) = Float48FromWhole(cursor);
    cursor += static_cast<std::uint64_t>(s.bytes);
  }
  for (MenuDef& m : menus) {
    m.itemCount = static_cast<std::int16_t>(m.items.size());
    m.itemWidth = 0;
    for (const MenuItem& item : m.items) m.itemWidth = std::max<std::int16_t>(m.itemWidth, item.text.Length());
    m.itemsPos = Float48FromWhole(m.items.empty() ? 0 : cursor);
    m.itemsLink = {};
    cursor += MenuItemBytes * m.items.size();
  }
  header.LineAreaPos() = Float48FromWhole(cursor);
  // Every list's count follows its lines, an empty list's too.
  for (PanelDef& p : panels) p.lineCount = static_cast<std::int16_t>(std::min<size_t>(p.lines.size(), INT16_MAX));
  for (HelpPageDef& h : helpPages) h.lineCount = static_cast<std::int16_t>(std::min<size_t>(h.lines.size(), INT16_MAX));

  BlockFile file{"the new file", {}};
  WriteLineArea(file, cursor);
  WriteHeader(file, header);
  std::uint64_t at = 0;
  for (const SectionLayout& s : sectionLayouts) {
    Float48ToOffset(header.SectionPos(s.section), at);
    WriteSection(file, at, s.section);
  }
  for (const MenuDef& m : menus) {
    Float48ToOffset(m.itemsPos, at);
    for (const MenuItem& item : m.items) {
      Byte entry[MenuItemBytes] = {};
      EncodeMenuItem(item, entry);
      WriteBytes(file, entry, MenuItemBytes, at);
    }
  }
  return std::move(file.bytes);
}
