// Any text as the settings tool's text form: `build` either refuses it with
// a ToolError or gives a file that the settings editor loads and the tool
// dumps; nothing else may come out of it (no other exception, no abort).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "store/settingsfile.h"
#include "tools/commands.h"
#include "tools/toolerror.h"

namespace {
[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<Byte> file;
  try {
    file = BuildFromText(text);
  } catch (const ToolError& e) {
    if (e.what.empty()) Fail("a refusal without a message");
    return 0;
  }
  try {
    ClearSettings();
    DecodeSettingsFile(BlockFile{SettingsFileName, file});
  } catch (const ProgramHalt& halt) {
    Fail("a built file does not load: " + halt.report);
  }
  try {
    const std::string dumped = DumpToText(file, 862);
    if (BuildFromText(dumped) != file) Fail("the dump of a built file builds another file");
  } catch (const ToolError& e) {
    Fail("a built file is refused: " + ErrorText(e));
  }
  return 0;
}
