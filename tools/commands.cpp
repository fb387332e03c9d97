#include "tools/commands.h"

#include <string_view>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "store/version.h"
#include "tools/codepage.h"
#include "tools/settingsimage.h"
#include "tools/toolfiles.h"
#include "tools/usage.h"

namespace {
// Each stage lets go of what the next no longer needs: the text once it is
// parsed, the document once the records are filled.
template <typename Text>
std::vector<Byte> BuildFrom(Text text) {
  FileExtras extras;
  {
    const Json doc = ParseTextForm(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), true);
    Text().swap(text);
    ReadTextForm(doc, extras);
  }
  return BuildSettingsFile(extras);
}

// The records are in the built bytes now: their room goes back to the
// system before the old output is read beside the new, rather than staying
// with the allocator in pieces the file does not fit into.
void ReleaseRecords() {
  ClearSettings();
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}
}  // namespace

std::vector<Byte> BuildFromText(std::string text) { return BuildFrom(std::move(text)); }

std::string DumpToText(std::vector<Byte> file, int codePage) {
  FileExtras extras;
  ReadSettingsFile(std::move(file), extras);
  return FormatTextForm(WriteTextForm(extras, codePage));
}

int RunTool(const std::vector<std::string>& args, std::string& out, std::string& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    out += UsageText();
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    out += VersionLine("drillsettings");
    return 0;
  }
  try {
    if (args.size() == 3 && args[0] == "build") {
      CheckNotTheInput(args[2], args[1], "the text form");
      std::vector<Byte> file =
          BuildFrom(ReadTextInputBytes(args[1], LargestSettingsText, "the text form of any settings file takes"));
      ReleaseRecords();
      const std::string note = WriteSettingsOutput(args[2], file);
      if (!note.empty()) err += "drillsettings: " + note + "\n";
      return 0;
    }
    if ((args.size() == 2 || args.size() == 3) && args[0] == "dump") {
      if (args.size() == 3) CheckNotTheInput(args[2], args[1], "the settings file");
      std::string text = DumpToText(ReadSettingsInput(args[1]), DisplayCodePage());
      if (args.size() == 2 && out.empty())
        out = std::move(text);  // not copied: a dump is many times the file
      else if (args.size() == 2)
        out += text;
      else
        WriteOutputLocked(args[2], text);
      return 0;
    }
  } catch (const ToolError& e) {
    std::string file = args.size() < 2 ? "" : args[0] == "build" && args[1] == "-" ? "standard input" : args[1];
    // Faults inside the input are reported after its name.
    bool aboutInput = e.where != file && (args.size() < 3 || e.where != args[2]);
    err += "drillsettings: " + (aboutInput ? file + ": " : std::string()) + ErrorText(e) + "\n";
    return 1;
  } catch (const std::exception& e) {
    // Nothing else is expected; still an input never ends the tool unexplained.
    err += "drillsettings: " + (args.size() > 1 ? args[1] + ": " : std::string()) + "cannot be processed (" + e.what() +
           ")\n";
    return 1;
  }
  err +=
      "drillsettings: usage: drillsettings build SETTINGS.json HEBREW.FIL\n"
      "                      drillsettings dump HEBREW.FIL [SETTINGS.json]\n"
      "                      drillsettings render|export|import ... (see --help)\n"
      "                      drillsettings --help | --version\n";
  return 2;
}
