// Whole files of bytes: read at once, saved durably. The one place that
// reads and writes such files, for the settings store and the settings tool,
// in terms of names and bytes; nothing of the terminal behind it.
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using Byte = std::uint8_t;

// An open file descriptor, closed when its holder ends.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.fd_, -1));
    return *this;
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { Reset(); }

  int Fd() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  void Reset(int fd = -1);

 private:
  int fd_ = -1;
};

// Why a whole-file operation failed. Thrown by the routines below.
struct FileError {
  enum class Kind {
    System,           // a call failed: err says why
    Folder,           // the name is a folder
    NotRegular,       // a FIFO, a device, a socket: refused before reading
    TooLarge,         // larger than the reader allows: refused before reading
    NotTheLoadedFile  // at save, the name no longer refers to the file read
  };
  Kind kind = Kind::System;
  int err = 0;
  std::string step;         // what failed, in plain words; empty for opening
  bool oldIntact = true;    // the file as it was is still there, unchanged
  bool newInPlace = false;  // not that, yet the file reads as the new content (longer than it needs to be)
  std::uint64_t size = 0;   // TooLarge: the size found
  std::uint64_t limit = 0;  // TooLarge: the size allowed
  std::string savedAs;      // NotTheLoadedFile: where the new content went, if anywhere
};
// What went wrong, without the file's name ("No such file or directory",
// "is not a regular file (a FIFO)", "the new content could not be written (...)").
std::string FileErrorText(const FileError& e);

// --- Reading -------------------------------------------------------------------
enum class FileAccess { Read, ReadWrite };
struct ReadRules {
  FileAccess access = FileAccess::Read;
  std::uint64_t limit = UINT64_MAX;  // larger files are refused before reading
  bool regularOnly = true;           // pipes and devices are refused before reading
};

// What was opened to read a file, kept so that its save goes to the same file.
struct OpenedFile {
  FileHandle handle;
  struct stat identity {};  // st_dev and st_ino of what was read
};

// The whole content of the file. Opening never blocks (a FIFO with no writer
// is refused, not waited for); a file that grows past the limit while being
// read is refused too. With `keep`, the descriptor stays open there.
std::vector<Byte> ReadWholeFile(const std::string& name, const ReadRules& rules, OpenedFile* keep = nullptr);
// The same for what is left at a descriptor already open (standard input):
// a regular file with more than the limit left is refused before reading; a
// pipe or terminal is read to its end and refused as soon as it gives more.
// The descriptor stays open.
std::vector<Byte> ReadWholeDescriptor(int fd, std::uint64_t limit);

// --- Saving --------------------------------------------------------------------
struct FileRegion {
  std::uint64_t at = 0;
  std::uint64_t size = 0;
};

// The staged form of an update in place, for a content whose parts are all
// found through a small region at its start (a header of positions, smaller
// than a disk sector), so that a stop at any moment leaves the file reading
// as the old content or as the new one, never a mix:
//  1. the copy (`copy`, then the new content's bytes of copyFrom) goes to
//     `at`, beyond both ends, where the old header points nowhere;
//  2. one write of `pointers` over the header makes the file read as the new
//     content, from that copy and from `shared` (regions the old and the new
//     content have alike);
//  3. the new content goes to its own place, which that header does not read;
//  4. the new content's own header, then the copy is cut off.
// Each step is flushed before the next. The owner of the format vouches that
// the states after 1, 2 and 3 read so.
struct StagedUpdate {
  std::vector<Byte> pointers;
  std::uint64_t at = 0;
  std::vector<Byte> copy;
  FileRegion copyFrom;
  std::vector<FileRegion> shared;
};

// How the update in place goes where the content is a structure whose parts
// depend on each other: staged where `stage` makes a staged form for the old
// content on disk (it is asked only when an update in place is due), and
// the layer finds it fits that content. Otherwise the changed bytes go in
// `order`: each step's changed bytes, then a flush. Bytes beyond the old end
// go first (the old content does not reach them); changed bytes outside
// every step go last.
struct InPlaceSteps {
  std::vector<std::vector<FileRegion>> order;
  std::function<bool(const std::vector<Byte>& old, StagedUpdate& staged)> stage;
};

enum class SavedHow { Replaced, InPlace, Streamed };

// Saves `bytes` as the file that was read into `old` and opened as `opened`
// under `name`. The new content goes to a temporary file beside it (unnamed
// where the file system offers one), which gets the old file's mode, owner,
// group, ACL and extended attributes and is renamed over it only when
// complete. Where that would lose something (the folder is not writable, the
// owner or an attribute cannot be kept, the file has other hard links) the
// file is updated in place instead: the room it needs reserved first,
// changed bytes only, as `steps` says, with a failure undone where it can be.
// A name that is a link is saved through the link.
//
// If the name no longer refers to the opened file (a link or another file was
// put there), neither is touched: the content is saved beside the name as
// NAME.edited (or NAME.edited-2, ...) and FileError NotTheLoadedFile says so.
// After a save, `opened` refers to the file now holding the content.
//
// With keepOldAs (a name in the same folder), a replacement renames the file
// it takes out to that name (over what had it) instead of removing it, and
// sets *oldKept: a backup of the previous content without copying it. An
// update in place keeps nothing; the caller then writes the copy itself.
SavedHow SaveWholeFile(const std::string& name, OpenedFile& opened, const std::vector<Byte>& old,
                       const std::vector<Byte>& bytes, const InPlaceSteps& steps = {},
                       const std::string& keepOldAs = {}, bool* oldKept = nullptr);

// Creates the file or replaces its content, keeping an existing file's mode,
// owner, group, ACL and attributes as above (in place where a replacement
// would lose them); a link is written through, and a device or FIFO is
// written to as a stream.
SavedHow WriteWholeFile(const std::string& name, const std::vector<Byte>& bytes);

// Puts a new file with the content at the name: written completely beside it
// and flushed, then renamed over whatever stands there, so that a link, a
// FIFO or a device at the name is replaced, never written through or waited
// on; a folder there is refused (FileError Folder). The new file gets the
// mode, owner, group, ACL and attributes of the open file `like` as far as
// they can be kept (where the owner or an attribute cannot, it stays
// readable and writable by its owner only); without one, a new file's mode.
void CreateWholeFile(const std::string& name, const std::vector<Byte>& bytes, int like = -1);

// Removes the file of that name (a link itself, not what it points to); one
// that is not there is no failure. FileError System on any other failure.
void RemoveFile(const std::string& name);

// --- The file size limit -------------------------------------------------------
// While one lives, a write past the file size limit (ulimit -f) fails with
// EFBIG and is reported as any failed write, instead of SIGXFSZ ending the
// program half way through a save. Its end puts back the disposition found.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored();
  ~FileSizeSignalIgnored();
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;
  // Whether SIGXFSZ is ignored by one of these rather than by whoever started
  // the program: a program started from here then gets the default back.
  static bool IgnoredHere();

 private:
  struct sigaction found_ {};
  bool installed_ = false;
  bool wasIgnoredHere_ = false;
};

// --- Test seam -----------------------------------------------------------------
// Every write of file content goes through the writer (pwrite when null), so
// tests can fail a chosen write or stop the process there.
using FileWriter = ssize_t (*)(int fd, const void* data, size_t size, off_t at);
void SetFileWriter(FileWriter writer);
// Off: temporary files are named ones even where unnamed ones are offered.
void UseUnnamedTempFiles(bool use);
// Both as at start-up: pwrite, unnamed temporary files where offered.
void ResetFileLayerState();
