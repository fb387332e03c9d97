// Temporary files beside the file being saved: their names, the removal of
// those a stopped save left, and unnamed ones where the file system offers them.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>

#include "store/files/fileinternal.h"

namespace {
bool unnamedTempFiles = true;

const char* const TempMark = ".saving-";
constexpr int TempRandomChars = 6;

std::string TempPrefix(const std::string& base) { return "." + base + TempMark; }

std::string TempName(const std::string& base) {
  static std::mt19937 random(std::random_device{}() ^ static_cast<unsigned>(::getpid()));
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = TempPrefix(base);
  // sizeof counts the closing zero byte; taking 1 off keeps the choice to the 36 characters that
  // IsOurTempName accepts.
  for (int i = 0; i < TempRandomChars; ++i) name += letters[random() % (sizeof letters - 1)];
  return name;
}

// RemoveStaleTempFiles deletes what passes here, so the length must match exactly: for base a.txt,
// .a.txt.saving-k3x9q2 passes and .a.txt.saving-k3 does not. Change TempName and this together.
bool IsOurTempName(const std::string& entry, const std::string& base) {
  const std::string prefix = TempPrefix(base);
  if (entry.size() != prefix.size() + TempRandomChars || entry.compare(0, prefix.size(), prefix) != 0) return false;
  return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

// An unnamed file is linked through /proc, or by root directly.
bool CanLinkUnnamed() { return ::access("/proc/self/fd", X_OK) == 0 || ::geteuid() == 0; }
}  // namespace

void UseUnnamedTempFiles(bool use) { unnamedTempFiles = use; }

namespace fileinternal {
void RemoveStaleTempFiles(int dir, const std::string& base) {
  // closedir also closes the descriptor under the listing, so it gets a duplicate and the caller's
  // dir stays open.
  const int copy = ::dup(dir);
  if (copy < 0) return;
  DIR* listing = ::fdopendir(copy);
  if (listing == nullptr) {
    ::close(copy);
    return;
  }
  while (dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (!IsOurTempName(name, base)) continue;
    FileHandle file(OpenRetrying(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st, again;
    if (!file.IsOpen() || ::fstat(file.Fd(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // A running save holds this lock on its temporary file, so failing to get it means the file
    // may still be in use. The lock goes with its process, which frees the leftovers of a stopped
    // save.
    if (::flock(file.Fd(), LOCK_EX | LOCK_NB) != 0) continue;
    // The name may have passed to another file since the open; it is removed only if it still
    // means the file locked here.
    if (::fstatat(dir, name.c_str(), &again, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(st, again))
      ::unlinkat(dir, name.c_str(), 0);
  }
  ::closedir(listing);
}

// An unnamed file needs no removal, since it goes with its last descriptor.
TempFile::~TempFile() {
  if (!name_.empty()) ::unlinkat(dir_, name_.c_str(), 0);
}

// False leaves the next step to the caller: SaveWholeFile writes in place once ReplaceFile gives
// up, while CreateWholeFile throws.
bool TempFile::Create(mode_t mode) {
  if (unnamedTempFiles && CanLinkUnnamed()) {
    const int fd = OpenRetrying(dir_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd >= 0) {
      file_.Reset(fd);
      return true;
    }
    if (CannotCreateIn(errno)) return false;
    // These errors can mean that the kernel or file system offers no O_TMPFILE, so a named file is
    // tried next.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT)
      Fails(errno, "no temporary file could be made in its folder");
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = TempName(base_);
    const int fd = OpenRetrying(dir_, name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0) {
      file_.Reset(fd);
      name_ = name;
      ::flock(fd, LOCK_EX | LOCK_NB);
      return true;
    }
    if (errno == EEXIST) continue;
    if (CannotCreateIn(errno)) return false;
    Fails(errno, "no temporary file could be made in its folder");
  }
  Fails(EEXIST, "no temporary file could be made in its folder");
}

// Returns 0 or an errno. A link does not replace an existing name but gives EEXIST, which lets
// Name and SaveBeside try another one.
int TempFile::LinkAs(const std::string& name) {
  if (!name_.empty()) return ::linkat(dir_, name_.c_str(), dir_, name.c_str(), 0) == 0 ? 0 : errno;
  const std::string self = "/proc/self/fd/" + std::to_string(file_.Fd());
  if (::linkat(AT_FDCWD, self.c_str(), dir_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  // ENOENT can mean that /proc is not there; the file is then linked straight from its descriptor.
  if (errno != ENOENT) return errno;
  return ::linkat(file_.Fd(), "", dir_, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

// The lock is taken before the name appears, so a RemoveStaleTempFiles in another process finds
// the file already held.
void TempFile::Name() {
  if (!name_.empty()) return;
  ::flock(file_.Fd(), LOCK_EX | LOCK_NB);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = TempName(base_);
    const int err = LinkAs(name);
    if (err == 0) {
      name_ = name;
      return;
    }
    if (err != EEXIST) Fails(err, "the new content could not be given a name in its folder");
  }
  Fails(EEXIST, "the new content could not be given a name in its folder");
}
}  // namespace fileinternal
