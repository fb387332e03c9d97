// How the file layer's failures are thrown and told.
#include <cerrno>
#include <cstring>
#include <string>

#include "store/files/fileinternal.h"

namespace fileinternal {
std::string Reason(int err) { return std::string(" (") + std::strerror(err) + ")"; }

// The kind stays System, so FileErrorText builds its text from step and err. The old file is
// reported intact by default; a caller that has already changed it must pass what is true.
[[noreturn]] void Fails(int err, const std::string& step, bool oldIntact) {
  FileError e;
  e.err = err;
  e.step = step;
  e.oldIntact = oldIntact;
  throw e;
}

// Fails with oldIntact false leaves open that the file holds a mix; newInPlace tells the catcher
// that it reads as the new content.
[[noreturn]] void FailsWithTheNewInPlace(int err, const std::string& step) {
  FileError e;
  e.err = err;
  e.step = step;
  e.oldIntact = false;
  e.newInPlace = true;
  throw e;
}

// err stays 0 and oldIntact true, so this suits only refusals made before the file is changed.
[[noreturn]] void Refuses(FileError::Kind kind, const std::string& step) {
  FileError e;
  e.kind = kind;
  e.step = step;
  throw e;
}

bool CannotCreateIn(int err) { return err == EACCES || err == EPERM || err == EROFS; }
}  // namespace fileinternal

using fileinternal::Reason;

std::string FileErrorText(const FileError& e) {
  switch (e.kind) {
    case FileError::Kind::Folder:
      return "is a folder, not a file";
    case FileError::Kind::NotRegular:
      return "is not a regular file" + (e.step.empty() ? std::string() : " (" + e.step + ")");
    case FileError::Kind::TooLarge:
      return "is " + std::to_string(e.size) + " bytes, more than the " + std::to_string(e.limit) +
             " bytes such a file can hold";
    case FileError::Kind::NotTheLoadedFile:
      return "is no longer the file that was read (another file or a link was put in its place), so neither "
             "was touched; " +
             (e.savedAs.empty() ? "the new content could not be saved beside it either: " + e.step + Reason(e.err)
                                : "the new content was saved as " + e.savedAs);
    case FileError::Kind::System:
      break;
  }
  // ENOENT with no step gives "No such file or directory"; EIO with "it could not be examined"
  // gives "it could not be examined (Input/output error)".
  return e.step.empty() ? std::string(std::strerror(e.err)) : e.step + Reason(e.err);
}
