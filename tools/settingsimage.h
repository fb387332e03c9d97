// A whole HEBREW.FIL as bytes, to and from the settings records.
#pragma once

#include <vector>

#include "tools/textform.h"

// Lays out the file: the header, the six section images in order, the menu
// item lists, then the line area (the panel lines and the help lines); zero
// padded to whole 128-byte blocks. Sets the stored positions and counts
// of the records (itemsPos, itemCount, itemWidth, linesPos, lineCount).
std::vector<Byte> BuildSettingsFile(const FileExtras& extras);

// Fills the records from a file's bytes as the settings editor would load
// them; a ToolError names what is out of place.
void ReadSettingsFile(std::vector<Byte> file, FileExtras& extras);
