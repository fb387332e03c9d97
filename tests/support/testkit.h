// Test kit: what screen and file tests share.
//
//   ScratchFolder dir;                  // a fresh folder, made current; removed afterwards
//   WriteFileBytes("HEBREW.FIL", bytes); std::string back = ReadFileBytes("HEBREW.FIL");
//   EXPECT_EQ(Picture({1, 1, 12, 3}), R"(
//   ╔══════════╗
//   ║ Main     ║
//   )");                                // cells as UTF-8 through code page 862, one line a row
//   EXPECT_EQ(AttrPicture({1, 1, 3, 1}, {{0x1F, 'T'}, {0x4F, 'F'}}), "\nFTT\n");
//   INSTANTIATE_TEST_SUITE_P(Codes, SomeTest, ValuesIn(cases), NamedCase{});  // case.name
// Pictures start with a newline and end every row with one, so a raw string
// literal opened on its own line matches; blanks at the end of a row are left out.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screenlib/areas.h"
#include "store/console.h"

// A new empty folder under the temporary folder, made the current directory
// for the scratch folder's life; on destruction the old current directory
// comes back and the folder is removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// The whole file as bytes; a file that cannot be read fails the test and gives "".
std::string ReadFileBytes(const std::filesystem::path& path);
// The same bytes as a vector, for comparing with a settings image.
std::vector<Byte> ReadFileImage(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

// The characters of an area of a screen (ScreenCells, or a copy such as one of
// ScriptBackend::shots) as the terminal shows them.
std::string Picture(const Area& area, const Byte* cells = ScreenCells, int codePage = 862);
inline std::string Picture(const ScreenCopy& shot, const Area& area) { return Picture(area, shot.data()); }
// The attributes of an area, one character a cell: the legend's character for
// its attribute, '?' for an attribute the legend does not name. With no
// legend each cell shows as its two hex digits.
using AttrLegend = std::initializer_list<std::pair<Byte, char>>;
std::string AttrPicture(const Area& area, AttrLegend legend = {}, const Byte* cells = ScreenCells);
inline std::string AttrPicture(const ScreenCopy& shot, const Area& area, AttrLegend legend = {}) {
  return AttrPicture(area, legend, shot.data());
}

// A test name made of any text: letters and digits kept, words joined in
// capitals ("a single blank kept" -> "ASingleBlankKept").
std::string TestName(std::string_view text);
// This process's name as the system reports it to other processes (the lock
// holder's name in refusals): the test program's name, cut to 15 bytes.
std::string OwnProcessName();
// Names parameterised cases by their `name` member.
struct NamedCase {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return TestName(info.param.name);
  }
};
