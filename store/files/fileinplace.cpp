// The update in place: the new content written over the old in the open
// file, the changed bytes only, with a failure undone where it can be.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "store/files/fileinternal.h"

namespace {
// Signals that would stop the program wait until the file is whole again.
struct SignalsHeld {
  sigset_t before;
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
};

// Runs of bytes in [from, to) where the two differ; runs closer than a small
// gap are joined, so a scattered change is still a few writes.
std::vector<FileRegion> ChangedRuns(const std::vector<Byte>& old, const std::vector<Byte>& bytes, std::uint64_t from,
                                    std::uint64_t to) {
  constexpr std::uint64_t Chunk = 4096, Gap = 64;
  std::vector<FileRegion> runs;
  std::uint64_t at = from;
  while (at < to) {
    const std::uint64_t n = std::min(Chunk, to - at);
    if (std::memcmp(old.data() + at, bytes.data() + at, static_cast<size_t>(n)) == 0) {
      at += n;
      continue;
    }
    for (std::uint64_t i = at; i < at + n; ++i) {
      if (old[i] == bytes[i]) continue;
      if (!runs.empty() && i - (runs.back().at + runs.back().size) <= Gap)
        runs.back().size = i + 1 - runs.back().at;
      else
        runs.push_back({i, 1});
    }
    at += n;
  }
  return runs;
}
}  // namespace

namespace fileinternal {
void UpdateInPlace(int fd, const std::vector<Byte>* old, const std::vector<Byte>& bytes, const InPlaceSteps& steps) {
  SignalsHeld held;
  struct stat st;
  if (::fstat(fd, &st) != 0) Fails(errno, "it could not be examined");
  const std::uint64_t oldSize = old != nullptr ? old->size() : static_cast<std::uint64_t>(st.st_size);
  const std::uint64_t newSize = bytes.size();
  const std::uint64_t common = std::min(oldSize, newSize);

  // Every block the new content needs, reserved before the first byte
  // changes: a full disk then fails here, with the old file whole.
  if (newSize > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(newSize)) != 0 &&
      (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
    Fails(errno, "there is no room on the disk for the new content");

  // What lies beyond the old end first: the old content never reaches it.
  if (newSize > oldSize) {
    int err = WriteAll(fd, bytes.data() + oldSize, newSize - oldSize, oldSize);
    if (err == 0) err = SyncFile(fd);
    if (err != 0) Fails(err, "the new content could not be written", ::ftruncate(fd, static_cast<off_t>(oldSize)) == 0);
  }

  std::vector<FileRegion> written;
  auto fail = [&](int err, const char* step) {
    // Put the old bytes back where new ones went.
    bool restored = old != nullptr;
    for (const FileRegion& r : written)
      restored = restored && WriteAll(fd, old->data() + r.at, r.size, r.at) == 0;
    restored = restored && ::ftruncate(fd, static_cast<off_t>(oldSize)) == 0 && SyncFile(fd) == 0;
    Fails(err, step, restored);
  };
  auto write = [&](const FileRegion& r) {
    written.push_back(r);
    // Only what reached the file is put back: past the file size limit the
    // rest could not be written either way.
    if (const int err = WriteAll(fd, bytes.data() + r.at, r.size, r.at, &written.back().size))
      fail(err, "the new content could not be written");
  };
  auto flush = [&] {
    if (const int err = SyncFile(fd)) fail(err, "the new content could not be flushed to the disk");
  };

  if (old == nullptr) {
    if (common > 0) write({0, common});
  } else {
    std::vector<FileRegion> covered;
    for (const std::vector<FileRegion>& step : steps) {
      const size_t before = written.size();
      for (const FileRegion& region : step) {
        const std::uint64_t from = std::min(region.at, common);
        const std::uint64_t to = std::min(region.at + std::min(region.size, common), common);
        if (from >= to) continue;
        covered.push_back({from, to - from});
        for (const FileRegion& run : ChangedRuns(*old, bytes, from, to)) write(run);
      }
      if (written.size() > before) flush();
    }
    // Changed bytes that no step names, in file order.
    std::sort(covered.begin(), covered.end(), [](const FileRegion& a, const FileRegion& b) { return a.at < b.at; });
    std::uint64_t at = 0;
    covered.push_back({common, 0});
    for (const FileRegion& c : covered) {
      if (c.at > at)
        for (const FileRegion& run : ChangedRuns(*old, bytes, at, c.at)) write(run);
      at = std::max(at, c.at + c.size);
    }
  }
  flush();
  if (newSize < oldSize &&
      (::ftruncate(fd, static_cast<off_t>(newSize)) != 0 || SyncFile(fd) != 0))
    Fails(errno, "the file could not be cut to its new length", false);
}
}  // namespace fileinternal
