// HEBREW.FIL: the block layer over an image of the file, loading the
// settings records and saving them back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screenlib/settings.h"

constexpr int BlockSize = 128;
extern const char* const SettingsFileName;  // "HEBREW.FIL"

// The file's bytes, moved in whole 128-byte blocks.
struct BlockFile {
  std::string name;
  std::vector<Byte> bytes;
};

// Run-time error 100 when a block to be read is missing or incomplete.
void ReadBytes(const BlockFile& file, Byte* dest, int count, std::uint64_t& offset);
void ReadString(const BlockFile& file, Byte* dest, int capacity, std::uint64_t& offset);
// Extends the file by whole zero-filled blocks when the write runs past its end.
void WriteBytes(BlockFile& file, const Byte* src, int count, std::uint64_t& offset);

// The header as read by LoadSettings, kept for SaveSettings.
extern std::array<Float48, 8> sectionPos;

// HEBREW.FIL in the current directory (found regardless of case), opened for
// reading and writing. Saving writes the updated content to a temporary file
// beside it and renames that over the file, keeping its permissions.
void LoadSettings();
void SaveSettings();

// The same, on the file's bytes in memory: fill the settings from them, or
// apply the save to them (the old tail past the line area stays).
void DecodeSettingsFile(const BlockFile& file);
void UpdateSettingsFile(BlockFile& file);
