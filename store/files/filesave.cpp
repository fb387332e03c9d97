// The save entry points: by replacement where nothing is lost, in place
// otherwise, as a stream to a device or FIFO.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "store/files/fileinternal.h"

using namespace fileinternal;

SavedHow SaveWholeFile(const std::string& name, OpenedFile& opened, const std::vector<Byte>& old,
                       const std::vector<Byte>& bytes, const InPlaceSteps& steps, const std::string& keepOldAs,
                       bool* oldKept) {
  if (oldKept != nullptr) *oldKept = false;
  const int fd = opened.handle.Fd();
  struct stat now, there;
  if (::fstat(fd, &now) != 0) Fails(errno, "it could not be examined");
  const std::string target = ResolveLinks(name);
  if (::stat(target.c_str(), &there) != 0 || !SameFile(there, opened.identity)) SaveBeside(name, fd, bytes);

  if (now.st_nlink <= 1) {
    // The old file can become keepOldAs by a rename only in its own folder.
    const bool keepHere = !keepOldAs.empty() && FolderOf(keepOldAs) == FolderOf(target);
    Replacement r = ReplaceFile(target, fd, &now, bytes, &opened.identity, keepHere ? BaseOf(keepOldAs) : "");
    if (r.outcome == Replacement::Outcome::NotTheLoadedFile) SaveBeside(name, fd, bytes);
    if (r.outcome == Replacement::Outcome::Done) {
      if (oldKept != nullptr) *oldKept = r.oldKept;
      opened.handle = std::move(r.handle);
      ::fstat(opened.handle.Fd(), &opened.identity);
      return SavedHow::Replaced;
    }
  }
  // Changed bytes are found against the content read, so that content must
  // still be what the file holds; otherwise all of it is written.
  const bool asRead = now.st_size == opened.identity.st_size && now.st_mtim.tv_sec == opened.identity.st_mtim.tv_sec &&
                      now.st_mtim.tv_nsec == opened.identity.st_mtim.tv_nsec;
  UpdateInPlace(fd, asRead ? &old : nullptr, bytes, steps);
  ::fstat(fd, &opened.identity);
  return SavedHow::InPlace;
}

SavedHow WriteWholeFile(const std::string& name, const std::vector<Byte>& bytes) {
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) {
    if (errno != ENOENT) Fails(errno, "");
    const Replacement r = ReplaceFile(ResolveLinks(name), -1, nullptr, bytes, nullptr);
    if (r.outcome != Replacement::Outcome::Done) Fails(EACCES, "no file can be made in its folder");
    return SavedHow::Replaced;
  }
  if (S_ISDIR(st.st_mode)) Refuses(FileError::Kind::Folder);
  if (!S_ISREG(st.st_mode)) {
    // A device or a FIFO takes the bytes as they come (a FIFO once it has a
    // reader); there is nothing to replace.
    FileHandle out(OpenRetrying(AT_FDCWD, name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (!out.IsOpen()) Fails(errno, "");
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t n = ::write(out.Fd(), bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) Fails(n < 0 ? errno : ENOSPC, "the content could not be written", false);
      done += static_cast<size_t>(n);
    }
    return SavedHow::Streamed;
  }
  const std::string target = ResolveLinks(name);
  FileHandle existing(
      OpenRetrying(AT_FDCWD, target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
  if (!existing.IsOpen() || ::fstat(existing.Fd(), &st) != 0) Fails(errno, "it could not be examined");
  if (!S_ISREG(st.st_mode)) Fails(EAGAIN, "it was changed into something else during the save");
  if (st.st_nlink <= 1) {
    const Replacement r = ReplaceFile(target, existing.Fd(), &st, bytes, nullptr);
    if (r.outcome == Replacement::Outcome::Done) return SavedHow::Replaced;
  }
  FileHandle file(OpenRetrying(AT_FDCWD, target.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY));
  if (!file.IsOpen()) Fails(errno, "it could not be opened for writing");
  UpdateInPlace(file.Fd(), nullptr, bytes, {});
  return SavedHow::InPlace;
}
