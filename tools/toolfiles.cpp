#include "tools/toolfiles.h"

#include "screenlib/filelock.h"
#include "tools/toolerror.h"

std::string ReadInput(const std::string& path, const ReadRules& rules, OpenedFile* keep) {
  try {
    const std::vector<Byte> bytes = ReadWholeFile(path, rules, keep);
    return std::string(bytes.begin(), bytes.end());
  } catch (const FileError& e) {
    if (e.kind == FileError::Kind::TooLarge)
      Fail(path, "is " + std::to_string(e.size) + " bytes, more than any settings file can hold (at most " +
                     std::to_string(e.limit) + " bytes)");
    Fail(path, FileErrorText(e));
  }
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

void WriteSettingsOutput(const std::string& path, const std::vector<Byte>& file) {
  const FileHandle lock = TakeSettingsLock(path);
  WriteOutput(path, std::string(file.begin(), file.end()));
}

void SaveInput(const std::string& path, OpenedFile& opened, const std::vector<Byte>& old,
               const std::vector<Byte>& bytes, const InPlaceSteps& steps) {
  try {
    SaveWholeFile(path, opened, old, bytes, steps);
  } catch (const FileError& e) {
    Fail(path, "cannot be saved: " + FileErrorText(e) +
                   (e.oldIntact ? "; the old file is unchanged" : "; it is now partly overwritten"));
  }
}
