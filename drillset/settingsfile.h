// HEBREW.FIL: the block layer over an image of the file, loading the
// settings records and saving them back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screenlib/filelayer.h"
#include "screenlib/settings.h"

constexpr int BlockSize = 128;
constexpr int SettingsHeaderBytes = 48;
extern const char* const SettingsFileName;  // "HEBREW.FIL"

// The largest file the format can describe: the header, the six sections,
// every menu with the most items a count can give, and every panel and help
// page with the most lines, each line at its longest (length byte and 255
// bytes), in whole blocks. A larger file is refused before it is read.
constexpr std::uint64_t LargestSettingsFile =
    (SettingsHeaderBytes + MenusBytes + ColoursBytes + KeyboardSetBytes + PromptsBytes + PanelsBytes +
     HelpPagesBytes + std::uint64_t{MenuCount} * INT16_MAX * MenuItemBytes +
     std::uint64_t{PanelCount + HelpPageCount} * INT16_MAX * 256 + BlockSize - 1) /
    BlockSize * BlockSize;
static_assert(LargestSettingsFile == 531'490'304);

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
// reading and writing, and kept open from the load to the save. Saving
// starts from the bytes read at load, and goes to the file that was loaded:
// a new file beside it renamed over it (keeping its mode, owner, ACL and
// attributes), or an update in place where that would lose something. If
// the name no longer refers to a plain file, the settings go beside it under a
// new name instead and the save ends with a run-time error that says so.
//
// The load first takes the lock on the file (refused: run-time error 5 naming
// the holder). A save that would give the bytes loaded writes nothing; any
// other keeps the content before it as HEBREW.BAK (the file a replacement
// takes out, renamed; a copy where the file is updated in place). A file changed from outside
// since the load (in place, or a new file put there) is that content: it is
// kept so, the settings are saved, and the run ends with a note (exit 0).
void LoadSettings();
void SaveSettings();
// Whether the settings as they would be saved differ from the file as loaded.
bool SettingsChanged();

// The same in memory: load from the file's bytes (kept as the image the
// save starts from), and the bytes the save writes.
void LoadSettingsFromImage(BlockFile image);
BlockFile SaveSettingsToImage();

// On the file's bytes in memory: fill the settings from them, or apply the
// save to them (the old tail past the line area stays).
void DecodeSettingsFile(const BlockFile& file);
void UpdateSettingsFile(BlockFile& file);
// The order in which an update in place writes the saved image's parts, so
// that a file cut short at any step still loads.
InPlaceSteps SaveSteps(const BlockFile& image);
