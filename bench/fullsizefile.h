// A full-size HEBREW.FIL for the benchmarks: 30 panels of 12 lines and 30
// help pages of 2,000 lines (or scale times that), rows as in benchrows.h.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "bench/benchrows.h"
#include "store/settingsfile.h"

// The settings in memory: named panels and help pages full of lines.
inline void FillFullSizeSettings(bool hebrew, int scale = 1) {
  ClearSettings();
  for (int i = 0; i < PanelCount; ++i) {
    panels[i].name.Set("Panel " + std::to_string(i + 1));
    panels[i].background = 0x1F;
    for (int j = 0; j < 12; ++j) panels[i].lines.push_back(BenchRow(32, i + j, hebrew));
  }
  for (int i = 0; i < HelpPageCount; ++i) {
    helpPages[i].name.Set("Help page " + std::to_string(i + 1));
    helpPages[i].background = 0x1F;
    for (int j = 0; j < 2000 * scale; ++j) helpPages[i].lines.push_back(BenchRow(76, i + j, hebrew));
  }
}

// Writes those settings as HEBREW.FIL in the current folder: the sections one
// after another, then the line area; the lines go in through the save's own
// update.
inline void WriteFullSizeFile(bool hebrew = false, int scale = 1) {
  FillFullSizeSettings(hebrew, scale);
  SettingsHeader header;
  std::uint64_t at = SettingsHeaderBytes;
  for (const SectionLayout& s : sectionLayouts) {
    header.SectionPos(s.section) = Float48FromWhole(at);
    at += static_cast<std::uint64_t>(s.bytes);
  }
  header.LineAreaPos() = Float48FromWhole(at);
  BlockFile file{SettingsFileName, std::vector<Byte>((at + BlockSize - 1) / BlockSize * BlockSize)};
  WriteSection(file, SettingsHeaderBytes, FileSection::Menus);
  UpdateSettingsFile(file, header);
  std::ofstream(SettingsFileName, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
}
