/*
 * One descriptor, shared by both functions, stands for the lock: taking a file first releases the
 * one held, and a release with none held does nothing.
 */
#include "store/settingslock.h"

#include <unistd.h>

#include "store/console.h"
#include "store/files/filelock.h"

namespace {
int lockFd = -1;  // the open file that holds the lock
}  // namespace

void LockSettingsFile(const std::string& name) {
  ReleaseSettingsLock();
  LockHolder holder;
  if (LockNamedFile(name, lockFd, holder) == LockResult::Refused)
    RunError(5, name + " is in use by " + HolderText(holder) + "; end that one first");
}

void ReleaseSettingsLock() {
  if (lockFd >= 0) ::close(lockFd);
  lockFd = -1;
}
