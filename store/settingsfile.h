// HEBREW.FIL: loading the settings records from it and saving them back
// (its layout: settingslayout.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/files/filelayer.h"
#include "store/settings.h"
#include "store/settingslayout.h"

extern const char* const SettingsFileName;  // "HEBREW.FIL"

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
// The part of the load that can refuse the run before the screen is started:
// finds the name, takes the lock and reads the file's bytes. The next
// LoadSettings uses them (without it, LoadSettings does this first).
void PrepareSettings();

// The same in memory: load from the file's bytes (kept as the image the
// save starts from), and the bytes the save writes.
void LoadSettingsFromImage(BlockFile image);
BlockFile SaveSettingsToImage();

// The file as this run loaded it (its name and bytes), and the open file it
// came from: what the recovery beside it is named after and made like.
const BlockFile& LoadedSettings();
const OpenedFile& LoadedSettingsFile();
// Fills the settings that a save writes (colours, keyboards, prompts, panels,
// help pages) from another image of a settings file (the edits an earlier run
// kept); the header, the menus and the bytes the save starts from stay those
// of the file loaded. A damaged image ends the run as a damaged file does,
// the settings then partly filled.
void TakeEditableSettings(const BlockFile& image);

// On the file's bytes in memory: fill the settings from them (handing back
// the header read), or apply the save to them with the header they were
// loaded with, which is written back as read (the old tail past the line
// area stays).
SettingsHeader DecodeSettingsFile(const BlockFile& file);
void UpdateSettingsFile(BlockFile& file, const SettingsHeader& header);
// How an update in place writes the saved image over the old file: through a
// staged copy, so that a save stopped at any moment leaves a file that loads
// as the old settings or as the new ones. It refers to `image`, which must
// outlive it.
InPlaceSteps SaveSteps(const BlockFile& image, const SettingsHeader& header);
