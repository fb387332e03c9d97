/*
 * Gives tests a private folder, whole-file reads and writes, and screens as text they can compare.
 * File and folder failures are recorded with ADD_FAILURE, so the test goes on after them. Both
 * kinds of picture share one row walker and differ in what they append for a cell.
 */
#include "tests/support/testkit.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "store/glyphs.h"

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() : previous_(fs::current_path()) {
  std::string pattern = (fs::temp_directory_path() / "drilltest-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
  if (!::mkdtemp(pattern.data())) {
    ADD_FAILURE() << "no scratch folder could be made";
    // path_ stays empty here, which tells the destructor there is no folder to remove.
    return;
  }
  path_ = pattern;
  fs::current_path(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  // Steps out of the folder before removing it; the error_code overloads report failures without
  // throwing from the destructor.
  fs::current_path(previous_, ec);
  if (!path_.empty()) fs::remove_all(path_, ec);
}

std::string ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<Byte> ReadFileImage(const fs::path& path) {
  const std::string bytes = ReadFileBytes(path);
  return {bytes.begin(), bytes.end()};
}

void WriteFileBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

namespace {

// One line for each row of the area (cut to the screen), each made by cell()
// from the offsets of its cells.
template <class PerCell>
std::string Rows(const Area& area, bool trimBlanks, PerCell cell) {
  std::string out = "\n";
  for (int y = std::max(area.y, 1); y <= std::min(area.Bottom(), ScreenRows); ++y) {
    std::string row;
    for (int x = std::max(area.x, 1); x <= std::min(area.Right(), ScreenColumns); ++x) cell(row, CellOffset(x, y));
    // In an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row
    // is erased.
    if (trimBlanks) row.erase(row.find_last_not_of(' ') + 1);
    out += row;
    out += '\n';
  }
  return out;
}

}  // namespace

std::string Picture(const Area& area, const Byte* cells, int codePage) {
  return Rows(area, true, [&](std::string& row, int at) { AppendUtf8(row, GlyphOf(cells[at], codePage)); });
}

std::string AttrPicture(const Area& area, AttrLegend legend, const Byte* cells) {
  return Rows(area, false, [&](std::string& row, int at) {
    const Byte attr = cells[at + 1];
    if (legend.size() == 0) {
      constexpr char digits[] = "0123456789ABCDEF";
      row += digits[attr >> 4];
      row += digits[attr & 15];
      return;
    }
    char shown = '?';
    // The loop runs to the end, so for an attribute listed twice the later character is shown.
    for (const auto& [a, c] : legend)
      if (a == attr) shown = c;
    row += shown;
  });
}

std::string TestName(std::string_view text) {
  std::string name;
  bool upper = true;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      upper = false;
    } else {
      upper = true;
    }
  }
  // gtest needs a non-empty name, so text without letters or digits becomes "Case".
  return name.empty() ? "Case" : name;
}

std::string OwnProcessName() {
  // The kernel ends comm with a newline that is not part of the name.
  std::string name = ReadFileBytes("/proc/self/comm");
  while (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}
