// A changing save of a settings file that keeps the content before it beside
// it as HEBREW.BAK (one generation), so that the edits can be undone by hand.
// drillset's save, the settings tool's import and its build all save so.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "store/files/filelayer.h"

// HEBREW.FIL keeps its previous content beside it as HEBREW.BAK (the case of
// the name's extension kept: hebrew.fil, hebrew.bak).
std::string BackupNameOf(const std::string& name);

// What became of the previous content.
struct KeptBackup {
  std::string name;          // the backup's name
  bool fromOutside = false;  // the file held another program's version: that one is the backup
  bool saved = true;         // false: that version could not be kept, so nothing was written
  std::string failure;       // why the backup could not be written; empty when it was (or none was due)
};

// Reads the file as it is now, to be saved instead of the one loaded; its
// failures are the caller's own.
using CurrentReader = std::function<std::vector<Byte>(OpenedFile&)>;

// Saves `bytes` as SaveWholeFile does (to `name`, read as `loaded` from
// `opened`), the previous content first kept as the backup: a replacement
// renames the file it takes out to the backup's name (no copy); a file with
// other hard links, updated in place, is copied first, and so is one whose
// replacement turns out impossible, after the save. If the file on disk is
// not the one loaded (written in place, or a new file put there, despite the
// lock), that version exists nowhere else: it is read with readCurrent and
// copied first, and is what the save replaces; if it cannot be copied,
// nothing is written. A copy is a new file (CreateWholeFile) with the
// file's mode and owner, put in place of whatever has the backup's name: a
// link or FIFO there is replaced, not written through. A backup that cannot
// be written otherwise (a folder at its name) does not stop the save. A file
// that is its own backup (a name ending in .BAK, or a link to HEBREW.BAK)
// keeps none. The save's own failure is the FileError.
KeptBackup SaveKeepingBackup(const std::string& name, OpenedFile& opened, const std::vector<Byte>& loaded,
                             const std::vector<Byte>& bytes, const InPlaceSteps& steps,
                             const CurrentReader& readCurrent);

// What to say after such a save, following the file's name, empty when it
// went as it should: the outside version kept, the backup that could not be
// written; or, when nothing was saved, why.
std::string BackupNote(const std::string& name, const KeptBackup& kept);
