// The update in place: the new content written over the old in the open
// file, the changed bytes only, with a failure undone where it can be; for a
// content with a header of positions, through a staged copy, so that a stop
// at any moment leaves the old content or the new.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "store/files/fileinternal.h"

using namespace fileinternal;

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

// Runs of bytes in [from, to) where the two differ; runs closer than `gap`
// are joined, so a scattered change is still a few writes.
std::vector<FileRegion> ChangedRuns(const std::vector<Byte>& old, const std::vector<Byte>& bytes, std::uint64_t from,
                                    std::uint64_t to, std::uint64_t gap = 64) {
  constexpr std::uint64_t Chunk = 4096;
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
      if (!runs.empty() && i - (runs.back().at + runs.back().size) <= gap)
        runs.back().size = i + 1 - runs.back().at;
      else
        runs.push_back({i, 1});
    }
    at += n;
  }
  return runs;
}

// Every block the new content needs, reserved before the first byte changes:
// a full disk then fails here, with the old file whole.
void Reserve(int fd, std::uint64_t size) {
  if (size > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 &&
      (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
    Fails(errno, "there is no room on the disk for the new content");
}

bool Within(const FileRegion& r, std::uint64_t size) { return r.at <= size && r.size <= size - r.at; }

// The staged form holds only where it fits the content on disk: the copy
// beyond both ends, the header inside both, and what it reads in place alike
// in both.
bool Fits(const StagedUpdate& staged, const std::vector<Byte>& old, std::uint64_t oldSize,
          const std::vector<Byte>& bytes) {
  const std::uint64_t inBoth = std::min<std::uint64_t>(oldSize, bytes.size());
  if (staged.pointers.empty() || old.size() != oldSize || staged.pointers.size() > inBoth ||
      staged.at < std::max<std::uint64_t>(oldSize, bytes.size()) || !Within(staged.copyFrom, bytes.size()))
    return false;
  for (const FileRegion& r : staged.shared)
    if (!Within(r, inBoth) || std::memcmp(old.data() + r.at, bytes.data() + r.at, static_cast<size_t>(r.size)) != 0)
      return false;
  return true;
}

// The steps of StagedUpdate. The old content is the file's until the staged
// header is flushed, the new one from then on; a failure after that puts the
// old one back where it can.
void UpdateThroughStagedCopy(int fd, const std::vector<Byte>& old, const std::vector<Byte>& bytes,
                             const StagedUpdate& plan) {
  const std::uint64_t oldSize = old.size(), newSize = bytes.size();
  const std::vector<Byte>& stagedHeader = plan.pointers;
  const std::uint64_t header = stagedHeader.size();
  const std::uint64_t copyAt = plan.at + plan.copy.size();
  Reserve(fd, copyAt + plan.copyFrom.size);
  const char* const notWritten = "the new content could not be written";
  const char* const notFlushed = "the new content could not be flushed to the disk";

  // The old content is untouched whatever becomes of what lies beyond it.
  auto cutBack = [&] { return ::ftruncate(fd, static_cast<off_t>(oldSize)) == 0 && SyncData(fd) == 0; };
  int err = WriteAll(fd, plan.copy.data(), plan.copy.size(), plan.at);
  if (err == 0) err = WriteAll(fd, bytes.data() + plan.copyFrom.at, plan.copyFrom.size, copyAt);
  if (err != 0) {
    cutBack();
    Fails(err, notWritten);
  }
  if ((err = SyncData(fd)) != 0) {
    cutBack();
    Fails(err, notFlushed);
  }

  // The switch. A write this small lands whole or not at all, on the disk as
  // in the cache. Undone, the header is the old one again: what else was
  // written lies beyond the old end.
  auto oldHeaderBack = [&](int why, const char* what) {
    const bool back = WriteAll(fd, old.data(), header, 0) == 0 && SyncData(fd) == 0;
    if (back) cutBack();
    Fails(why, what, back);
  };
  if ((err = WriteAll(fd, stagedHeader.data(), header, 0)) != 0) oldHeaderBack(err, notWritten);
  if ((err = SyncData(fd)) != 0) oldHeaderBack(err, notFlushed);

  // The file reads as the new content now. Its own place is read by nothing
  // while the staged header stands (what that header reads there is alike in
  // both), so the old bytes can go back there unseen.
  std::vector<FileRegion> written;
  auto undo = [&](int why, const char* what) {
    bool restored = true;
    for (const FileRegion& r : written)
      if (r.at < oldSize)
        restored = restored && WriteAll(fd, old.data() + r.at, std::min(r.size, oldSize - r.at), r.at) == 0;
    if (!restored || SyncData(fd) != 0) FailsWithTheNewInPlace(why, what);
    oldHeaderBack(why, what);
  };
  auto write = [&](const FileRegion& r) {
    written.push_back(r);
    if (const int e = WriteAll(fd, bytes.data() + r.at, r.size, r.at)) undo(e, notWritten);
  };
  // Nothing reads these bytes meanwhile: runs less than a page apart go as one.
  for (const FileRegion& run : ChangedRuns(old, bytes, header, std::min(oldSize, newSize), 4096)) write(run);
  if (newSize > oldSize) write({oldSize, newSize - oldSize});
  if ((err = SyncData(fd)) != 0) undo(err, notFlushed);

  // The new content's own header. Failed, it may be either header or a mix:
  // the staged one again is known to read as the new content.
  auto stagedHeaderBack = [&](int why, const char* what) {
    if (WriteAll(fd, stagedHeader.data(), header, 0) != 0 || SyncData(fd) != 0) Fails(why, what, false);
    undo(why, what);
  };
  if ((err = WriteAll(fd, bytes.data(), header, 0)) != 0) stagedHeaderBack(err, notWritten);
  if ((err = SyncData(fd)) != 0) stagedHeaderBack(err, notFlushed);
  // The copy is unused now; left, it only makes the file longer.
  if (::ftruncate(fd, static_cast<off_t>(newSize)) != 0 || SyncData(fd) != 0)
    FailsWithTheNewInPlace(errno, "the file could not be cut to its new length");
}
}  // namespace

namespace fileinternal {
void UpdateInPlace(int fd, const std::vector<Byte>* old, const std::vector<Byte>& bytes, const InPlaceSteps& steps) {
  SignalsHeld held;
  struct stat st;
  if (::fstat(fd, &st) != 0) Fails(errno, "it could not be examined");
  StagedUpdate staged;
  if (old != nullptr && steps.stage && steps.stage(*old, staged) &&
      Fits(staged, *old, static_cast<std::uint64_t>(st.st_size), bytes))
    return UpdateThroughStagedCopy(fd, *old, bytes, staged);
  const std::uint64_t oldSize = old != nullptr ? old->size() : static_cast<std::uint64_t>(st.st_size);
  const std::uint64_t newSize = bytes.size();
  const std::uint64_t common = std::min(oldSize, newSize);
  Reserve(fd, newSize);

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
    for (const FileRegion& r : written) restored = restored && WriteAll(fd, old->data() + r.at, r.size, r.at) == 0;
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
    for (const std::vector<FileRegion>& step : steps.order) {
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
  if (newSize < oldSize && (::ftruncate(fd, static_cast<off_t>(newSize)) != 0 || SyncFile(fd) != 0))
    Fails(errno, "the file could not be cut to its new length", false);
}
}  // namespace fileinternal
