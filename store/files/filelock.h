// A lock between the programs that change a settings file, so that one does
// not overwrite what another is about to save. It is an open file
// description lock: it lasts as long as that open file, whatever else the
// process opens or closes, and it goes with the process. Who holds it is
// told by a second lock of one byte far beyond any content, at an offset
// made from the holder's process id (the system reports no pid for these
// locks itself).
#pragma once

#include <sys/types.h>

#include <string>

struct LockHolder {
  pid_t pid = 0;     // 0: not known (it has only just taken the lock)
  std::string name;  // the holder's program name, where it can be read
};

// Takes the lock on the file open at fd (a write lock; a read lock where the
// file is open only for reading). True when taken; false when another open
// file holds it, with holder saying who. A system that has no such locks
// counts as taken.
bool TryLockFile(int fd, LockHolder& holder);

// The same for a file by its name: opens it (read and write where allowed)
// and takes the lock. Taken: fd is the open file, which holds the lock until
// it is closed. NoFile: the name is not an existing regular file, so there
// is nothing to lock (what follows reports why, if it matters).
enum class LockResult { Taken, Refused, NoFile };
LockResult LockNamedFile(const std::string& name, int& fd, LockHolder& holder);

// "drillset (process 1234)", or "another program" where it is not known.
std::string HolderText(const LockHolder& holder);
