#include "tools/toolfiles.h"

#include <sys/stat.h>

#include "drillset/settingsbackup.h"
#include "drillset/settingsfile.h"

#include "screenlib/filelock.h"
#include "tools/toolerror.h"

namespace {
std::vector<Byte> ReadBytes(const std::string& path, const ReadRules& rules, OpenedFile* keep) {
  try {
    return ReadWholeFile(path, rules, keep);
  } catch (const FileError& e) {
    if (e.kind == FileError::Kind::TooLarge)
      Fail(path, "is " + std::to_string(e.size) + " bytes, more than any settings file can hold (at most " +
                     std::to_string(e.limit) + " bytes)");
    Fail(path, FileErrorText(e));
  }
}
}  // namespace

std::string ReadInput(const std::string& path, const ReadRules& rules, OpenedFile* keep) {
  const std::vector<Byte> bytes = ReadBytes(path, rules, keep);
  return std::string(bytes.begin(), bytes.end());
}

void WriteOutput(const std::string& path, const std::string& bytes) {
  try {
    WriteWholeFile(path, std::vector<Byte>(bytes.begin(), bytes.end()));
  } catch (const FileError& e) {
    Fail(path, "cannot be written: " + FileErrorText(e) + (e.oldIntact ? std::string() : "; it is now partly written"));
  }
}

FileHandle TakeSettingsLock(const std::string& path) {
  int lockFd = -1;
  LockHolder holder;
  if (LockNamedFile(path, lockFd, holder) == LockResult::Refused)
    Fail(path, "in use by " + HolderText(holder) + "; end that one first");
  return FileHandle(lockFd);
}

std::vector<Byte> ReadSettingsInput(const std::string& path, OpenedFile* keep) {
  return ReadBytes(path, {keep ? FileAccess::ReadWrite : FileAccess::Read, LargestSettingsFile, true}, keep);
}

std::string WriteSettingsOutput(const std::string& path, const std::vector<Byte>& file) {
  const FileHandle lock = TakeSettingsLock(path);
  // Only a regular file has a previous content to keep (a FIFO is not even
  // opened here: that would let its reader in). One that cannot be read as a
  // settings file for writing is replaced as any output is.
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    OpenedFile opened;
    std::vector<Byte> old;
    try {
      old = ReadWholeFile(path, {FileAccess::ReadWrite, LargestSettingsFile, true}, &opened);
    } catch (const FileError&) {
      opened = {};
    }
    if (opened.handle.IsOpen() && old != file) return SaveInput(path, opened, old, file, {});
  }
  WriteOutput(path, std::string(file.begin(), file.end()));
  return {};
}

std::string SaveInput(const std::string& path, OpenedFile& opened, const std::vector<Byte>& old,
                      const std::vector<Byte>& bytes, const InPlaceSteps& steps) {
  KeptBackup kept;
  try {
    kept = SaveKeepingBackup(path, opened, old, bytes, steps,
                             [&path](OpenedFile& current) { return ReadSettingsInput(path, &current); });
  } catch (const FileError& e) {
    Fail(path, "cannot be saved: " + FileErrorText(e) +
                   (e.oldIntact    ? "; the old file is unchanged"
                    : e.newInPlace ? "; it holds the new content all the same"
                                   : "; it is now partly overwritten"));
  }
  const std::string note = BackupNote(path, kept);
  if (!kept.saved) Fail(path, note);
  return note.empty() ? note : path + " " + note;
}
