// A name's folder and last part, and where a chain of links ends.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "store/files/fileinternal.h"

namespace fileinternal {
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows at most 40 links, so a loop ends. A link to a missing file yields that missing name,
// where WriteWholeFile then creates the file.
std::string ResolveLinks(const std::string& name) {
  std::string path = name;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::vector<char> text(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
    const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
    // readlink cuts a long target without an error, so a full buffer counts as unreadable and the
    // link's own path is returned.
    if (n <= 0 || static_cast<size_t>(n) >= text.size()) return path;
    const std::string target(text.data(), static_cast<size_t>(n));
    // A relative target counts from the link's folder: /a/b pointing to c gives /a/c.
    path = target[0] == '/' || path.find('/') == std::string::npos ? target : FolderOf(path) + "/" + target;
  }
  return path;
}
}  // namespace fileinternal
