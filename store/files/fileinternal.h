// What the file layer's own files share and nothing outside them uses: the
// failures they throw, retried system calls, names and folders, the temporary
// file, the kept attributes, the replacement and the update in place.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "store/files/filelayer.h"

namespace fileinternal {

// --- Failures (fileerror.cpp) ---------------------------------------------------
// " (the strerror text)", to follow a step.
std::string Reason(int err);
[[noreturn]] void Fails(int err, const std::string& step, bool oldIntact = true);
// The old content is gone, but the file reads as the new one.
[[noreturn]] void FailsWithTheNewInPlace(int err, const std::string& step);
[[noreturn]] void Refuses(FileError::Kind kind, const std::string& step = {});
// The folder does not let us make a file in it.
bool CannotCreateIn(int err);

// --- Descriptors and writes (filehandle.cpp) ---------------------------------------
int OpenRetrying(int dir, const char* path, int flags, mode_t mode = 0);
bool SameFile(const struct stat& a, const struct stat& b);
// 0, or the errno of the write that failed; a write that makes no progress
// counts as a full disk. With `done`, how many bytes went to the file (a
// write past the file size limit stops part way). Goes through the test
// seam's writer.
int WriteAll(int fd, const Byte* data, std::uint64_t size, std::uint64_t at, std::uint64_t* done = nullptr);
int SyncFile(int fd);
// The data and what reading it needs (the size), not the times.
int SyncData(int fd);

// --- Names (filepaths.cpp) -------------------------------------------------------
std::string FolderOf(const std::string& path);
std::string BaseOf(const std::string& path);
// The name a chain of links ends at (the name itself when it is no link), so
// that saving replaces the file and keeps the links.
std::string ResolveLinks(const std::string& name);

// --- Temporary files (filetemp.cpp) ----------------------------------------------
// A temporary file of ours that nobody holds locked is left from a save that
// was stopped; the one being written is locked by its writer.
void RemoveStaleTempFiles(int dir, const std::string& base);

// The new content on its way into place: an unnamed file where the file
// system offers one (a stopped save leaves nothing), otherwise one under our
// own pattern, locked while it is written.
class TempFile {
 public:
  TempFile(int dir, std::string base) : dir_(dir), base_(std::move(base)) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile();

  // False when the folder does not let us make a file in it.
  bool Create(mode_t mode);
  // Gives the content a further name in the folder, never replacing one:
  // 0, or the errno (EEXIST when the name is taken).
  int LinkAs(const std::string& name);
  // A complete unnamed file gets a name of our pattern, to be renamed into
  // place (a link cannot replace a name). It stays locked.
  void Name();

  int Fd() const { return file_.Fd(); }
  const std::string& NameInFolder() const { return name_; }
  void Forget() { name_.clear(); }
  FileHandle TakeHandle() { return std::move(file_); }

 private:
  int dir_;
  std::string base_;
  std::string name_;
  FileHandle file_;
};

// --- Attributes (fileattributes.cpp) -----------------------------------------------
// Owner and group first (a change of owner may clear the set-id bits), then
// the attributes, then the mode; false where any of them cannot be kept.
bool KeepAttributes(int from, const struct stat& old, int to);

// --- Replacing (filereplace.cpp) -----------------------------------------------------
struct Replacement {
  enum class Outcome { Done, Cannot, NotTheLoadedFile } outcome = Outcome::Cannot;
  FileHandle handle;     // the new file, when done
  bool oldKept = false;  // the file taken out now has the name keepOldAs
};

// Writes the content to a temporary file beside target and renames it over
// target once complete. `old` (with its descriptor `from`) gives the
// attributes to keep; null for a new file. With `expect`, target must still be
// that file: the two are exchanged and the one taken out is checked, so
// nothing that was put there meanwhile is replaced. With keepOldAs (a name in
// target's folder), the file taken out is renamed to it instead of removed.
Replacement ReplaceFile(const std::string& target, int from, const struct stat* old, const std::vector<Byte>& bytes,
                        const struct stat* expect, const std::string& keepOldAs = {});

// The content goes beside `name` under a name not yet taken, keeping what it
// can of the attributes of the file read. Always ends with NotTheLoadedFile.
[[noreturn]] void SaveBeside(const std::string& name, int from, const std::vector<Byte>& bytes);

// --- Updating in place (fileinplace.cpp) ---------------------------------------------
// Writes the new content over the old in the open file. With the old content
// known, only changed bytes are written, as `steps` says, and a failure is
// undone by writing the old bytes back.
void UpdateInPlace(int fd, const std::vector<Byte>* old, const std::vector<Byte>& bytes, const InPlaceSteps& steps);

}  // namespace fileinternal
