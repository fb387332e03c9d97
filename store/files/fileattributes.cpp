// The old file's owner, group, mode, ACL and extended attributes, kept on
// the file that takes its place.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "store/files/fileinternal.h"

namespace {
bool ListAttributes(int fd, std::vector<std::string>& names) {
  names.clear();
  std::vector<char> buffer;
  for (;;) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP;  // a file system without attributes: there are none
    buffer.resize(static_cast<size_t>(size) + 1);
    const ssize_t n = ::flistxattr(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == ERANGE) continue;
    if (n < 0) return false;
    for (size_t at = 0; at < static_cast<size_t>(n);) {
      const std::string name(buffer.data() + at);
      if (!name.empty()) names.push_back(name);
      at += name.size() + 1;
    }
    return true;
  }
}

bool GetAttribute(int fd, const std::string& name, std::vector<char>& value) {
  for (;;) {
    const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
    if (size < 0) return false;
    value.resize(static_cast<size_t>(size));
    const ssize_t n = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
    if (n < 0 && errno == ERANGE) continue;
    if (n < 0) return false;
    value.resize(static_cast<size_t>(n));
    return true;
  }
}

// The copy gets exactly the extended attributes of the original, the ACL
// (system.posix_acl_access) among them: each one set where it differs, and
// those the original lacks (say, inherited from the folder) removed.
bool CopyAttributes(int from, int to) {
  std::vector<std::string> wanted, present;
  if (!ListAttributes(from, wanted) || !ListAttributes(to, present)) return false;
  std::vector<char> value, current;
  for (const std::string& name : wanted) {
    if (!GetAttribute(from, name, value)) return false;
    if (GetAttribute(to, name, current) && current == value) continue;
    if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) return false;
  }
  for (const std::string& name : present)
    if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() && ::fremovexattr(to, name.c_str()) != 0 &&
        errno != ENODATA)
      return false;
  return true;
}
}  // namespace

bool fileinternal::KeepAttributes(int from, const struct stat& old, int to) {
  struct stat made;
  if (::fchown(to, old.st_uid, old.st_gid) != 0 &&
      (::fstat(to, &made) != 0 || made.st_uid != old.st_uid || made.st_gid != old.st_gid))
    return false;
  if (!CopyAttributes(from, to)) return false;
  if (::fchmod(to, old.st_mode & 07777) != 0 || ::fstat(to, &made) != 0) return false;
  return (made.st_mode & 07777) == (old.st_mode & 07777) && made.st_uid == old.st_uid && made.st_gid == old.st_gid;
}
