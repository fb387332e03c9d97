// The sample settings that come with drillset, named where HEBREW.FIL is
// missing so that a first run can start from them.
#pragma once

#include <string>

// The sample beside the program at programPath (links followed):
// ../share/hebrewdrill/HEBREW.FIL for an installed program (under any prefix
// or DESTDIR), ../samples/HEBREW.FIL in the build tree.
struct SampleSettings {
  std::string path;  // absolute; empty where neither is a file
  bool installed = false;
};
SampleSettings SampleSettingsBeside(const std::string& programPath);
// "; a sample is installed as PATH: cp PATH ." ("built as" in the build
// tree), or empty where the program has no sample. The path in the command
// is quoted for the shell where it needs it.
std::string SampleSettingsHint(const std::string& programPath = "/proc/self/exe");
