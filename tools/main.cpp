// drillsettings: the settings tool's command line.
#include <cstdio>
#include <string>
#include <vector>

#include "screenlib/filelayer.h"
#include "screenlib/glyphs.h"
#include "tools/picturecommands.h"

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
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fwrite(err.data(), 1, err.size(), stderr);
  if (std::fflush(stdout) != 0) return 1;
  return status;
}
