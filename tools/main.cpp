// drillsettings: the settings tool's command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "store/files/filelayer.h"
#include "store/glyphs.h"
#include "tools/pictures/picturecommands.h"

namespace {
// All of it written and flushed, and the stream closed: a full disk or a
// closed pipe must not pass for a complete dump. 0, or the errno.
int WriteStandardOutput(const std::string& out) {
  errno = 0;
  const bool written =
      std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0 && !std::ferror(stdout);
  const int err = written ? 0 : (errno != 0 ? errno : EIO);
  const bool closed = std::fclose(stdout) == 0;
  return err != 0 ? err : closed ? 0 : (errno != 0 ? errno : EIO);
}
}  // namespace

int main(int argc, char** argv) {
  // A write past the file size limit fails with its error, as any other.
  const FileSizeSignalIgnored writesPastTheLimitFail;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (const std::string wrong = CodePageSettingError(); !wrong.empty()) {
    std::fprintf(stderr, "drillsettings: %s\n", wrong.c_str());
    return 2;
  }
  std::string out, err;
  int status = RunSettingsTool(args, out, err);
  if (const int failed = WriteStandardOutput(out)) {
    err += "drillsettings: standard output: cannot be written (" + std::string(std::strerror(failed)) +
           "); the output is incomplete\n";
    if (status == 0) status = 1;
  }
  std::fwrite(err.data(), 1, err.size(), stderr);
  return status;
}
