// Any bytes as HEBREW.FIL: loading either fills the settings or ends with a
// run-time error, never touching memory outside its arrays. A file that
// loads must load again, to the same lines, after the save's update.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "drillset/settingsfile.h"

namespace {
struct AllLines {
  std::array<std::vector<PackedLine>, PanelCount> panel;
  std::array<std::vector<PackedLine>, HelpPageCount> help;
  bool operator==(const AllLines&) const = default;
};

AllLines CurrentLines() {
  AllLines all;
  for (int i = 0; i < PanelCount; ++i) all.panel[i] = panels[i].lines;
  for (int i = 0; i < HelpPageCount; ++i) all.help[i] = helpPages[i].lines;
  return all;
}

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dir[] = "/tmp/drill-fuzz-XXXXXX";
  if (::mkdtemp(dir) == nullptr || ::chdir(dir) != 0) Fail("no scratch folder");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  FILE* f = std::fopen(SettingsFileName, "wb");
  if (f == nullptr) Fail("HEBREW.FIL cannot be written");
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);

  ClearSettings();
  try {
    LoadSettings();
  } catch (const ProgramHalt&) {
    return 0;
  }
  const AllLines loaded = CurrentLines();
  BlockFile file{SettingsFileName, std::vector<Byte>(data, data + size)};
  try {
    UpdateSettingsFile(file);
    ClearSettings();
    DecodeSettingsFile(file);
  } catch (const ProgramHalt& halt) {
    Fail("a saved file does not load: " + halt.report);
  }
  if (!(CurrentLines() == loaded)) Fail("a saved file loads to other lines");
  return 0;
}
