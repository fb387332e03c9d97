#include "store/settingsbackup.h"

#include <sys/stat.h>

#include <cctype>

std::string BackupNameOf(const std::string& name) {
  const size_t dot = name.rfind('.');
  const bool hasExtension = dot != std::string::npos && name.find('/', dot) == std::string::npos && dot > 0;
  const std::string stem = hasExtension ? name.substr(0, dot) : name;
  const bool lower = hasExtension && dot + 1 < name.size() && std::islower(static_cast<unsigned char>(name[dot + 1]));
  return stem + (lower ? ".bak" : ".BAK");
}

namespace {
bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Whether the file at the name is still, byte for byte as far as the system
// tells, the one loaded: the same file, not written since (size and times).
// A link, or nothing, at the name is left to the save, which keeps both.
enum class OnDisk { AsLoaded, ChangedInPlace, Replaced, Other };
OnDisk WhatIsOnDisk(const std::string& name, const OpenedFile& loadedFrom) {
  struct stat there, now;
  if (::lstat(name.c_str(), &there) != 0) return OnDisk::Other;
  if (S_ISLNK(there.st_mode) && ::stat(name.c_str(), &there) != 0) return OnDisk::Other;
  const struct stat& was = loadedFrom.identity;
  if (there.st_dev != was.st_dev || there.st_ino != was.st_ino) {
    struct stat link;
    const bool plain = ::lstat(name.c_str(), &link) == 0 && S_ISREG(link.st_mode);
    return plain ? OnDisk::Replaced : OnDisk::Other;
  }
  if (::fstat(loadedFrom.handle.Fd(), &now) != 0) return OnDisk::Other;
  const bool same =
      now.st_size == was.st_size && SameTime(now.st_mtim, was.st_mtim) && SameTime(now.st_ctim, was.st_ctim);
  return same ? OnDisk::AsLoaded : OnDisk::ChangedInPlace;
}

// The backup's name already naming the file saved: renaming the old file
// there would put it over the new content.
bool IsTheFileItself(const std::string& backup, const OpenedFile& file) {
  struct stat st;
  return ::stat(backup.c_str(), &st) == 0 && st.st_dev == file.identity.st_dev && st.st_ino == file.identity.st_ino;
}
}  // namespace

KeptBackup SaveKeepingBackup(const std::string& name, OpenedFile& opened, const std::vector<Byte>& loaded,
                             const std::vector<Byte>& bytes, const InPlaceSteps& steps,
                             const CurrentReader& readCurrent) {
  KeptBackup kept;
  kept.name = BackupNameOf(name);
  // What the file holds now: as loaded, or what another program put there
  // despite the lock, which then is the version the save starts from.
  const OnDisk onDisk = WhatIsOnDisk(name, opened);
  kept.fromOutside = onDisk == OnDisk::ChangedInPlace || onDisk == OnDisk::Replaced;
  OpenedFile current;
  std::vector<Byte> outsideBytes;
  if (kept.fromOutside) outsideBytes = readCurrent(current);
  OpenedFile& saveTo = kept.fromOutside ? current : opened;
  const std::vector<Byte>& before = kept.fromOutside ? outsideBytes : loaded;
  const bool wanted = !IsTheFileItself(kept.name, saveTo);

  // The file a replacement takes out becomes the backup (no copy); otherwise
  // a copy is written. A version from outside is copied first: it exists
  // nowhere else. The copy is a new file put in place of what has the name,
  // never written through it: a link there would have the file it names
  // overwritten, a FIFO would hold the save for ever.
  auto copyBackup = [&] {
    try {
      CreateWholeFile(kept.name, before, saveTo.handle.Fd());
    } catch (const FileError& e) {
      kept.failure = FileErrorText(e);
    }
  };
  // A file with other hard links is updated in place: nothing is taken out,
  // and a failure half way would leave no whole old copy; so it is copied first.
  struct stat st;
  const bool inPlace = ::fstat(saveTo.handle.Fd(), &st) == 0 && st.st_nlink > 1;
  if (kept.fromOutside && !wanted) kept.failure = "that is the file itself";
  if (wanted && (kept.fromOutside || (onDisk == OnDisk::AsLoaded && inPlace))) copyBackup();
  if (kept.fromOutside && !kept.failure.empty()) {
    kept.saved = false;
    return kept;
  }
  const bool keepByRename = wanted && onDisk == OnDisk::AsLoaded && !inPlace;
  bool renamed = false;
  SaveWholeFile(name, saveTo, before, bytes, steps, keepByRename ? kept.name : "", &renamed);
  if (keepByRename && !renamed) copyBackup();
  if (kept.fromOutside) opened = std::move(current);
  return kept;
}

std::string BackupNote(const std::string& name, const KeptBackup& kept) {
  if (!kept.saved)
    return "was changed by another program while it was open here, and that version could not be kept as " + kept.name +
           " (" + kept.failure + "), so it was left as it is and the settings of this run were not saved";
  if (kept.fromOutside)
    return "had been changed by another program while it was open here: that version is kept as " + kept.name +
           ", and " + name + " holds the settings of this run";
  if (!kept.failure.empty())
    return "was saved, but its previous content could not be kept as " + kept.name + " (" + kept.failure + ")";
  return {};
}
