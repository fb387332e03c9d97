/*
 * Looks for a sample settings file relative to the program's real folder, the installed place
 * before the build tree, and words the result as a hint ending in a copy command.
 */
#include "store/samplesettings.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

SampleSettings SampleSettingsBeside(const std::string& programPath) {
  std::error_code ec;
  const fs::path folder = fs::canonical(programPath, ec).parent_path();
  if (ec) return {};
  for (const bool installed : {true, false}) {
    const fs::path sample =
        fs::weakly_canonical(folder / (installed ? "../share/hebrewdrill/HEBREW.FIL" : "../samples/HEBREW.FIL"), ec);
    // weakly_canonical accepts a path that does not exist, so the file test decides; ec is set
    // anew on each pass, and a failure on the first still lets the second be tried.
    if (!ec && fs::is_regular_file(sample, ec)) return {sample.string(), installed};
  }
  return {};
}

namespace {
// As the shell reads it: plain where every character is safe, else in single quotes.
std::string ShellWord(const std::string& text) {
  bool plain = !text.empty();
  for (const char c : text)
    plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      std::string("/._-+,:@%").find(c) != std::string::npos);
  if (plain) return text;
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes, so it closes them, adds an escaped one and
  // reopens: it's becomes 'it'\''s'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}
}  // namespace

std::string SampleSettingsHint(const std::string& programPath) {
  const SampleSettings sample = SampleSettingsBeside(programPath);
  if (sample.path.empty()) return "";
  return std::string("; a sample is ") + (sample.installed ? "installed" : "built") + " as " + sample.path + ": cp " +
         ShellWord(sample.path) + " .";
}
