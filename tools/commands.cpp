#include "tools/commands.h"

#include "screenlib/version.h"
#include "tools/codepage.h"
#include "tools/settingsimage.h"
#include "tools/toolfiles.h"
#include "tools/usage.h"

std::vector<Byte> BuildFromText(const std::string& text) {
  FileExtras extras;
  ReadTextForm(ParseTextForm(text), extras);
  return BuildSettingsFile(extras);
}

std::string DumpToText(const std::vector<Byte>& file, int codePage) {
  FileExtras extras;
  ReadSettingsFile(file, extras);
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
          BuildFromText(ReadTextInput(args[1], LargestSettingsText, "the text form of any settings file takes"));
      const std::string note = WriteSettingsOutput(args[2], file);
      if (!note.empty()) err += "drillsettings: " + note + "\n";
      return 0;
    }
    if ((args.size() == 2 || args.size() == 3) && args[0] == "dump") {
      if (args.size() == 3) CheckNotTheInput(args[2], args[1], "the settings file");
      std::string text = DumpToText(ReadSettingsInput(args[1]), DisplayCodePage());
      if (args.size() == 2)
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
    err += "drillsettings: " + (args.size() > 1 ? args[1] + ": " : std::string()) + "cannot be processed (" +
           e.what() + ")\n";
    return 1;
  }
  err += "drillsettings: usage: drillsettings build SETTINGS.json HEBREW.FIL\n"
         "                      drillsettings dump HEBREW.FIL [SETTINGS.json]\n"
         "                      drillsettings render|export|import ... (see --help)\n"
         "                      drillsettings --help | --version\n";
  return 2;
}
