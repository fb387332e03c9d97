// The new content written beside the file and renamed over it, or, where the
// name no longer holds the file read, saved beside it under a new name.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "store/files/fileinternal.h"

namespace fileinternal {
namespace {
// The whole content into the new file, on the disk before it gets a name.
void WriteContent(int fd, const std::vector<Byte>& bytes) {
  if (const int err = WriteAll(fd, bytes.data(), bytes.size(), 0)) Fails(err, "the new content could not be written");
  if (const int err = SyncFile(fd)) Fails(err, "the new content could not be flushed to the disk");
}
}  // namespace

Replacement ReplaceFile(const std::string& target, int from, const struct stat* old, const std::vector<Byte>& bytes,
                        const struct stat* expect, const std::string& keepOldAs) {
  Replacement result;
  const std::string folder = FolderOf(target), base = BaseOf(target);
  FileHandle dir(OpenRetrying(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.IsOpen()) {
    if (CannotCreateIn(errno)) return result;
    Fails(errno, "its folder could not be opened");
  }
  RemoveStaleTempFiles(dir.Fd(), base);
  TempFile temp(dir.Fd(), base);
  if (!temp.Create(old != nullptr ? 0600 : 0666)) return result;
  if (old != nullptr && !KeepAttributes(from, *old, temp.Fd())) return result;
  WriteContent(temp.Fd(), bytes);
  temp.Name();

  bool placed = false;
  if (expect != nullptr) {
    const char* tempName = temp.NameInFolder().c_str();
    if (::renameat2(dir.Fd(), tempName, dir.Fd(), base.c_str(), RENAME_EXCHANGE) == 0) {
      struct stat out;
      if (::fstatat(dir.Fd(), tempName, &out, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(out, *expect)) {
        // Something else was put there meanwhile: put it back, untouched.
        if (::renameat2(dir.Fd(), tempName, dir.Fd(), base.c_str(), RENAME_EXCHANGE) != 0) {
          const std::string now = temp.NameInFolder();
          temp.Forget();
          Fails(errno, "another file was put in its place during the save; that file is now named " + now, false);
        }
        result.outcome = Replacement::Outcome::NotTheLoadedFile;
        return result;
      }
      // The old file: kept under its new name, or removed.
      result.oldKept = !keepOldAs.empty() && ::renameat(dir.Fd(), tempName, dir.Fd(), keepOldAs.c_str()) == 0;
      if (!result.oldKept) ::unlinkat(dir.Fd(), tempName, 0);
      placed = true;
    } else if (errno == ENOENT) {
      result.outcome = Replacement::Outcome::NotTheLoadedFile;
      return result;
    } else if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
      Fails(errno, "the new file could not replace it");
    }
  }
  if (!placed && ::renameat(dir.Fd(), temp.NameInFolder().c_str(), dir.Fd(), base.c_str()) != 0)
    Fails(errno, "the new file could not replace it");
  temp.Forget();
  // The rename is done; flushing the folder makes it last across a crash.
  ::fsync(dir.Fd());
  result.outcome = Replacement::Outcome::Done;
  result.handle = temp.TakeHandle();
  return result;
}

[[noreturn]] void SaveBeside(const std::string& name, int from, const std::vector<Byte>& bytes) {
  FileError e;
  e.kind = FileError::Kind::NotTheLoadedFile;
  e.oldIntact = true;
  const std::string folder = FolderOf(name), base = BaseOf(name);
  FileHandle dir(OpenRetrying(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  try {
    if (!dir.IsOpen()) Fails(errno, "its folder could not be opened");
    TempFile temp(dir.Fd(), base);
    if (!temp.Create(0600)) Fails(errno, "no new file can be made in its folder");
    struct stat old;
    if (::fstat(from, &old) == 0) KeepAttributes(from, old, temp.Fd());  // as far as it goes
    WriteContent(temp.Fd(), bytes);
    for (int n = 1; n <= 1000 && e.savedAs.empty(); ++n) {
      const std::string beside = base + ".edited" + (n > 1 ? "-" + std::to_string(n) : std::string());
      const int err = temp.LinkAs(beside);
      if (err == 0)
        e.savedAs = folder == "." && name.find('/') == std::string::npos ? beside : folder + "/" + beside;
      else if (err != EEXIST)
        Fails(err, "the new content could not be given a name in its folder");
    }
    if (e.savedAs.empty()) Fails(EEXIST, "no free name was found beside it");
    ::fsync(dir.Fd());
  } catch (const FileError& failed) {
    e.err = failed.err;
    e.step = failed.step;
  }
  throw e;
}
}  // namespace fileinternal

using namespace fileinternal;

void CreateWholeFile(const std::string& name, const std::vector<Byte>& bytes, int like) {
  struct stat there;
  if (::lstat(name.c_str(), &there) == 0 && S_ISDIR(there.st_mode)) Refuses(FileError::Kind::Folder);
  const std::string folder = FolderOf(name), base = BaseOf(name);
  FileHandle dir(OpenRetrying(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.IsOpen()) Fails(errno, "its folder could not be opened");
  RemoveStaleTempFiles(dir.Fd(), base);
  TempFile temp(dir.Fd(), base);
  if (!temp.Create(like >= 0 ? 0600 : 0666)) Fails(errno, "no file can be made in its folder");
  struct stat model;
  if (like >= 0 && ::fstat(like, &model) == 0) KeepAttributes(like, model, temp.Fd());  // as far as it goes
  WriteContent(temp.Fd(), bytes);
  temp.Name();
  // The rename takes the name from whatever had it, without opening that.
  if (::renameat(dir.Fd(), temp.NameInFolder().c_str(), dir.Fd(), base.c_str()) != 0) {
    if (errno == EISDIR) Refuses(FileError::Kind::Folder);
    Fails(errno, "the new file could not be given its name");
  }
  temp.Forget();
  ::fsync(dir.Fd());
}
