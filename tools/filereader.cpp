// Reading a HEBREW.FIL the way the settings editor loads it, through the
// block layer, with every position and count checked first so that a
// damaged file is reported by place instead of stopping the program.
#include <string>

#include "drillset/settingsfile.h"
#include "tools/settingsimage.h"

namespace {

constexpr int HeaderBytes = 48;
constexpr const char* sectionNames[7] = {"", "menus", "colours", "keyboardSet", "prompts", "panels", "helpPages"};
constexpr int sectionSizes[7] = {0, MenusBytes, ColoursBytes, KeyboardSetBytes, PromptsBytes, PanelsBytes,
                                 HelpPagesBytes};

std::string Number(std::uint64_t v) { return std::to_string(v); }

// Reads count bytes at offset after checking that they lie in the file.
void ReadChecked(const BlockFile& file, Byte* dest, int count, std::uint64_t& offset, const std::string& where,
                 const std::string& what) {
  if (offset + count > file.bytes.size())
    Fail(where, what + " (" + Number(count) + " bytes at offset " + Number(offset) +
                    ") runs past the end of the file (" + Number(file.bytes.size()) + " bytes)");
  try {
    ReadBytes(file, dest, count, offset);
  } catch (const ProgramHalt& halt) {
    Fail(where, what + " at offset " + Number(offset) + " lies in an incomplete 128-byte block (" +
                    (halt.report.empty() ? "run-time error " + Number(halt.code) : halt.report) + ")");
  }
}

std::uint64_t Position(const Float48& f, const std::string& where) {
  std::uint64_t at = 0;
  if (!Float48ToOffset(f, at)) Fail(where, "is not a byte offset in the file");
  return at;
}

void ReadLines(const BlockFile& file, const Float48& linesPos, std::int16_t lineCount,
               std::vector<PackedLine>& lines, const std::string& where) {
  lines.clear();
  if (!Float48Present(linesPos)) return;
  std::uint64_t at = Position(linesPos, where + ".linesPos");
  if (lineCount < 1)
    Fail(where, "has a line list at offset " + Number(at) + " but a line count of " + std::to_string(lineCount));
  for (int i = 1; i <= lineCount; ++i) {
    const std::string lineAt = where + ".lines." + std::to_string(i);
    Byte length = 0;
    ReadChecked(file, &length, 1, at, lineAt, "the line");
    Byte text[255];
    if (length > 0) ReadChecked(file, text, length, at, lineAt, "the line");
    lines.emplace_back(reinterpret_cast<const char*>(text), length);
  }
}

}  // namespace

void ReadSettingsFile(const std::vector<Byte>& bytes, FileExtras& extras) {
  ClearSettings();
  extras = {};
  BlockFile file{SettingsFileName, bytes};
  std::uint64_t at = 0;
  Byte header[HeaderBytes];
  ReadChecked(file, header, HeaderBytes, at, "header", "the header");
  std::array<Float48, 8> pos;
  for (int k = 0; k < 8; ++k) std::copy(header + 6 * k, header + 6 * k + 6, pos[k].raw.begin());
  extras.sectionPos0 = pos[0];
  for (int k = 1; k <= 7; ++k) Position(pos[k], "header.sectionPos." + std::to_string(k));

  std::vector<Byte> image(PromptsBytes);
  for (int k = 1; k <= 6; ++k) {
    const std::string where = "header.sectionPos." + std::to_string(k);
    at = Position(pos[k], where);
    ReadChecked(file, image.data(), sectionSizes[k], at, where, std::string("the ") + sectionNames[k] + " section");
    switch (k) {
      case 1: DecodeMenus(image.data()); break;
      case 2: DecodeColours(image.data()); break;
      case 3: DecodeKeyboardSet(image.data()); break;
      case 4: DecodePrompts(image.data()); break;
      case 5: DecodePanels(image.data()); break;
      case 6: DecodeHelpPages(image.data()); break;
    }
  }

  for (int n = 1; n <= MenuCount; ++n) {
    MenuDef& m = menus[n - 1];
    m.items.clear();
    if (!Float48Present(m.itemsPos)) continue;
    const std::string where = "menus." + std::to_string(n);
    at = Position(m.itemsPos, where + ".itemsPos");
    if (m.itemCount < 1)
      Fail(where, "has an item list at offset " + Number(at) + " but an item count of " +
                      std::to_string(m.itemCount));
    for (int i = 1; i <= m.itemCount; ++i) {
      Byte entry[MenuItemBytes];
      ReadChecked(file, entry, MenuItemBytes, at, where + ".items." + std::to_string(i), "the item");
      m.items.push_back(DecodeMenuItem(entry));
    }
  }
  for (int n = 1; n <= PanelCount; ++n)
    ReadLines(file, panels[n - 1].linesPos, panels[n - 1].lineCount, panels[n - 1].lines,
              "panels." + std::to_string(n));
  for (int n = 1; n <= HelpPageCount; ++n)
    ReadLines(file, helpPages[n - 1].linesPos, helpPages[n - 1].lineCount, helpPages[n - 1].lines,
              "helpPages." + std::to_string(n));

  if (prompts.countA < 0 || prompts.countA > PromptCount)
    Fail("prompts.countA", "is " + std::to_string(prompts.countA) + "; a list holds 0..20 lines");
  if (prompts.countB < 0 || prompts.countB > PromptCount)
    Fail("prompts.countB", "is " + std::to_string(prompts.countB) + "; a list holds 0..20 lines");
}
