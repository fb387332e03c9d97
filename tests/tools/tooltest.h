// Shared pieces of the settings tool tests: a scratch folder and file helpers.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "store/console.h"

// Gives a test a temporary folder that lasts as long as its ScratchDir, and moves whole files in
// and out as byte strings. Paths made with operator/ go straight to the read and write helpers.
// Those report no failure: a file that can't be opened reads as an empty string, so callers must
// check. A copied ScratchDir would name the same folder, which goes when the first of them is
// destroyed.
struct ScratchDir {
  std::filesystem::path path;
  ScratchDir() {
    std::string name = (std::filesystem::temp_directory_path() / "drillsettings-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs the string's own writable buffer.
    path = mkdtemp(name.data());
  }
  ~ScratchDir() {
    std::error_code ignored;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path, ignored);
  }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
  // Names of the files in the folder.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().filename());
    return names;
  }
};

inline std::string ReadBytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytesTo(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string AsString(const std::vector<Byte>& bytes) { return std::string(bytes.begin(), bytes.end()); }
inline std::vector<Byte> AsBytes(const std::string& s) { return std::vector<Byte>(s.begin(), s.end()); }

inline std::string SampleJsonPath() { return std::string(DRILL_SOURCE_DIR) + "/samples/hebrew.json"; }
inline std::string SampleFilePath() { return std::string(DRILL_BINARY_DIR) + "/samples/HEBREW.FIL"; }
