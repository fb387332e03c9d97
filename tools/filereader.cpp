// Reading a HEBREW.FIL exactly as the settings editor loads it, so the tool
// accepts and refuses the same files; a refusal becomes a message instead of
// the end of the program.
#include <string>

#include "store/settingsfile.h"
#include "tools/settingsimage.h"

void ReadSettingsFile(std::vector<Byte> bytes, FileExtras& extras) {
  ClearSettings();
  extras = {};
  const BlockFile file{"the file", std::move(bytes)};
  try {
    extras.sectionPos0 = DecodeSettingsFile(file).Unused();
  } catch (const ProgramHalt& halt) {
    std::string what = halt.report;
    const std::string prefix = "Runtime error " + std::to_string(halt.code) + ": ";
    for (const std::string& lead : {prefix, std::string("the file is damaged: "), std::string("the file: ")})
      if (what.rfind(lead, 0) == 0) what = what.substr(lead.size());
    Fail("", "not a usable settings file: " + what + " (run-time error " + std::to_string(halt.code) + ")");
  }
  // Prompt counts outside 0..20 load as the editor loads them; the text form
  // shows the lines that count reaches within 1..20.
}
