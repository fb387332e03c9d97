// The layout of HEBREW.FIL, described once: the block layer over an image of
// the file, the header, the six sections in stored order and the line area.
// The settings editor's load and save and the settings tool's build both work
// through it; only where a fresh file places its parts is the tool's own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "store/float48.h"
#include "store/settings.h"

constexpr int BlockSize = 128;

// --- The sections --------------------------------------------------------------
// Numbered as their words in the header.
enum class FileSection { Menus = 1, Colours, KeyboardSet, Prompts, Panels, HelpPages };

struct SectionLayout {
  FileSection section;
  const char* name;  // as messages name it: "the <name> section"
  int bytes;         // the size of its image
  bool saved;        // written back by a save (the menus are only read)
};
// In stored order: the order of their words in the header.
constexpr std::array<SectionLayout, 6> sectionLayouts = {{
    {FileSection::Menus, "menus", MenusBytes, false},
    {FileSection::Colours, "colours", ColoursBytes, true},
    {FileSection::KeyboardSet, "keyboards", KeyboardSetBytes, true},
    {FileSection::Prompts, "prompts", PromptsBytes, true},
    {FileSection::Panels, "panels", PanelsBytes, true},
    {FileSection::HelpPages, "help pages", HelpPagesBytes, true},
}};
constexpr const SectionLayout& LayoutOf(FileSection s) { return sectionLayouts[static_cast<size_t>(s) - 1]; }
constexpr int SectionsBytes = [] {
  int total = 0;
  for (const SectionLayout& s : sectionLayouts) total += s.bytes;
  return total;
}();
static_assert(SectionsBytes == 9'410);

// The section's image from the records, and back.
void EncodeSection(FileSection s, Byte* out);
void DecodeSection(FileSection s, const Byte* in);

// --- The header ----------------------------------------------------------------
constexpr int SettingsHeaderWords = 8;
constexpr int SettingsHeaderBytes = SettingsHeaderWords * 6;

// Eight Float48 byte offsets: word 0 is not used (kept as read), words 1..6
// place the sections, word 7 the line area.
struct SettingsHeader {
  std::array<Float48, SettingsHeaderWords> words{};

  Float48& Unused() { return words[0]; }
  const Float48& Unused() const { return words[0]; }
  Float48& SectionPos(FileSection s) { return words[static_cast<size_t>(s)]; }
  const Float48& SectionPos(FileSection s) const { return words[static_cast<size_t>(s)]; }
  Float48& LineAreaPos() { return words[7]; }
  const Float48& LineAreaPos() const { return words[7]; }
};

// --- The size ------------------------------------------------------------------
// The largest file the format can describe: the header, the six sections,
// every menu with the most items a count can give, and every panel and help
// page with the most lines, each line at its longest (length byte and 255
// bytes), in whole blocks. A larger file is refused before it is read, and a
// save that would give one is refused before anything is written, so that
// every file saved can be loaded again.
constexpr std::uint64_t LargestSettingsFile =
    (SettingsHeaderBytes + SectionsBytes + std::uint64_t{MenuCount} * INT16_MAX * MenuItemBytes +
     std::uint64_t{PanelCount + HelpPageCount} * INT16_MAX * 256 + BlockSize - 1) /
    BlockSize * BlockSize;
static_assert(LargestSettingsFile == 531'490'304);

// --- The block layer -----------------------------------------------------------
// The file's bytes, moved in whole 128-byte blocks.
struct BlockFile {
  std::string name;
  std::vector<Byte> bytes;
};

// Run-time error 100 when a block to be read is missing or incomplete.
void ReadBytes(const BlockFile& file, Byte* dest, int count, std::uint64_t& offset);
void ReadString(const BlockFile& file, Byte* dest, int capacity, std::uint64_t& offset);
// Extends the file by whole zero-filled blocks when the write runs past its
// end; run-time error 101 when it would run past LargestSettingsFile.
void WriteBytes(BlockFile& file, const Byte* src, int count, std::uint64_t& offset);

// --- Parts of the file ---------------------------------------------------------
SettingsHeader ReadHeader(const BlockFile& file);
void WriteHeader(BlockFile& file, const SettingsHeader& header);

// Section s as one transfer between the records and the file at `at`.
void ReadSection(const BlockFile& file, std::uint64_t at, FileSection s);
void WriteSection(BlockFile& file, std::uint64_t at, FileSection s);

// The line area from `at`: the lines of panels 1..30, then of help pages
// 1..30, each line its length byte and its bytes. Sets each list's linesPos
// (0 for a list without lines) and, for a list with lines, its lineCount
// (at most 32,767 lines of a list are stored, each cut to 255 bytes).
// Returns where the area ends.
std::uint64_t WriteLineArea(BlockFile& file, std::uint64_t at);
