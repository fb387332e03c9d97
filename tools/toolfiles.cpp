/*
 * Reads and writes whole files for the tool, turning file errors that end an operation into a
 * ToolError that names the file. Text input may also come from standard input. Settings are
 * written under a lock: WriteSettingsOutput takes it, reads the old content and, where that
 * differs from the new, saves through SaveInput, which keeps a backup. In the other cases it
 * writes the file plainly. SaveInput takes no lock itself.
 */
#include "tools/toolfiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "store/settingsbackup.h"
#include "store/settingsfile.h"

#include "store/files/filelock.h"
#include "tools/toolerror.h"

namespace {
// Both ways out throw, which is why ReadBytes needs no return after its catch. Only an input that
// is too large gets its own wording.
[[noreturn]] void FailToRead(const std::string& path, const FileError& e, const std::string& holds, bool stream) {
  if (e.kind != FileError::Kind::TooLarge) Fail(path, FileErrorText(e));
  const std::string most = std::to_string(e.limit) + " bytes";
  // A stream tells its size only by going on past the limit.
  if (stream) Fail(path, "gives more than " + most + ", more than " + holds);
  Fail(path, "is " + std::to_string(e.size) + " bytes, more than " + holds + " (at most " + most + ")");
}

std::vector<Byte> ReadBytes(const std::string& path, const ReadRules& rules, OpenedFile* keep) {
  try {
    return ReadWholeFile(path, rules, keep);
  } catch (const FileError& e) {
    FailToRead(path, e, "any settings file can hold", false);
  }
}

// Standard input, by "-" or by a name that leads to it (/dev/stdin,
// /dev/fd/0) when it is no regular file: a pipe named so is the input given,
// not a FIFO of someone else's.
bool NamesStandardInput(const std::string& path) {
  if (path == "-") return true;
  struct stat named, in;
  // Equal device and inode numbers mean that the name and descriptor 0 are the same object. A
  // regular file is left out and gets opened by its name.
  return ::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode) && ::fstat(STDIN_FILENO, &in) == 0 &&
         named.st_dev == in.st_dev && named.st_ino == in.st_ino;
}
}  // namespace

std::string ReadTextInput(const std::string& path, std::uint64_t limit, const std::string& holds) {
  const std::vector<Byte> bytes = ReadTextInputBytes(path, limit, holds);
  return std::string(bytes.begin(), bytes.end());
}

std::vector<Byte> ReadTextInputBytes(const std::string& path, std::uint64_t limit, const std::string& holds) {
  std::vector<Byte> bytes;
  if (NamesStandardInput(path)) {
    const std::string name = path == "-" ? "standard input" : path;
    try {
      bytes = ReadWholeDescriptor(STDIN_FILENO, limit);
    } catch (const FileError& e) {
      struct stat in;
      // When fstat fails the input counts as a stream, so the message quotes no size.
      FailToRead(name, e, holds, ::fstat(STDIN_FILENO, &in) != 0 || !S_ISREG(in.st_mode));
    }
  } else {
    try {
      bytes = ReadWholeFile(path, {FileAccess::Read, limit, true});
    } catch (const FileError& e) {
      struct stat st;
      // The stat only helps to word a failure that has already happened: a FIFO gets the hint
      // about standard input.
      if (e.kind == FileError::Kind::NotRegular && ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
        Fail(path, FileErrorText(e) + "; to read a pipe, give - and make it standard input");
      FailToRead(path, e, holds, false);
    }
  }
  return bytes;
}

void CheckNotTheInput(const std::string& out, const std::string& in, const std::string& what) {
  // Compares the files, not the names, so a link to the input is caught as well. With an error
  // code passed, an output that does not exist yet gives false and does not throw.
  std::error_code error;
  if (std::filesystem::equivalent(out, in == "-" ? "/dev/stdin" : in, error))
    Fail(out, "is " + what + " itself; name another file for the output");
}

void WriteOutputLocked(const std::string& path, const std::string& bytes) {
  // Named so that it lives until the write has returned.
  const FileHandle lock = TakeSettingsLock(path);
  WriteOutput(path, bytes);
}

std::string ReadInput(const std::string& path, const ReadRules& rules, OpenedFile* keep) {
  const std::vector<Byte> bytes = ReadBytes(path, rules, keep);
  return std::string(bytes.begin(), bytes.end());
}

void WriteOutput(const std::string& path, const std::string& bytes) {
  WriteOutputBytes(path, std::vector<Byte>(bytes.begin(), bytes.end()));
}

void WriteOutputBytes(const std::string& path, const std::vector<Byte>& bytes) {
  try {
    WriteWholeFile(path, bytes);
  } catch (const FileError& e) {
    Fail(path, "cannot be written: " + FileErrorText(e) + (e.oldIntact ? std::string() : "; it is now partly written"));
  }
}

FileHandle TakeSettingsLock(const std::string& path) {
  int lockFd = -1;
  LockHolder holder;
  // Only a refusal stops the caller. After any other result the descriptor is handed on as it
  // stands, which is -1 if none was set.
  if (LockNamedFile(path, lockFd, holder) == LockResult::Refused)
    Fail(path, "in use by " + HolderText(holder) + "; end that one first");
  return FileHandle(lockFd);
}

std::vector<Byte> ReadSettingsInput(const std::string& path, OpenedFile* keep) {
  // A caller that passes keep gets the open file back for saving into it later, so it is opened
  // for writing too.
  return ReadBytes(path, {keep ? FileAccess::ReadWrite : FileAccess::Read, LargestSettingsFile, true}, keep);
}

std::string WriteSettingsOutput(const std::string& path, const std::vector<Byte>& file) {
  // Taken before the old content is read, so the comparison and the write happen under the same
  // lock.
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
      // Drops whatever the failed read left behind, so the test below leads to the plain write.
      opened = {};
    }
    if (opened.handle.IsOpen() && old != file) return SaveInput(path, opened, old, file, {});
  }
  WriteOutputBytes(path, file);
  return {};
}

std::string SaveInput(const std::string& path, OpenedFile& opened, const std::vector<Byte>& old,
                      const std::vector<Byte>& bytes, const InPlaceSteps& steps) {
  KeptBackup kept;
  try {
    // The function passed last reads the file again under the same size limit. Its failures are
    // already ToolErrors, so they pass by the catch below.
    kept = SaveKeepingBackup(path, opened, old, bytes, steps,
                             [&path](OpenedFile& current) { return ReadSettingsInput(path, &current); });
  } catch (const FileError& e) {
    Fail(path, "cannot be saved: " + FileErrorText(e) +
                   (e.oldIntact    ? "; the old file is unchanged"
                    : e.newInPlace ? "; it holds the new content all the same"
                                   : "; it is now partly overwritten"));
  }
  const std::string note = BackupNote(path, kept);
  // An unsuccessful save can also come back without an exception; the note then becomes the error
  // text.
  if (!kept.saved) Fail(path, note);
  return note.empty() ? note : path + " " + note;
}
