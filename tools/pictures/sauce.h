// The SAUCE record that art viewers and editors read at the end of a .ans
// file: 128 bytes after an end-of-file mark (0x1A), optionally preceded by a
// block of comment lines.
#pragma once

#include <string>
#include <string_view>

struct SauceRecord {
  std::string title;  // at most 35 bytes
  std::string date;   // CCYYMMDD
  int dataType = 1;   // 1: character art
  int fileType = 1;   // with data type 1: 0 plain text, 1 ANSI
  int width = 0;      // columns; 0 when not given
  int rows = 0;
  std::string font;  // "IBM VGA", "IBM VGA 862" ...
};

constexpr std::size_t SauceBytes = 128;

// The end-of-file mark and the record, for art of contentBytes bytes.
std::string EncodeSauce(const SauceRecord& sauce, std::size_t contentBytes);

// A file cut into its art and its record: the art ends at the first
// end-of-file mark, or at the comments or record.
struct ArtFile {
  std::string_view content;
  bool hasSauce = false;
  SauceRecord sauce;
  std::size_t markAt = std::string_view::npos;  // the end-of-file mark, if any
  std::string_view afterMark;                   // what follows the mark before the comments or record
};
ArtFile SplitArtFile(std::string_view file);

// The code page a record's font name stands for: 437 or 862; 0 when it names
// none; a ToolError for a font of another code page or machine.
int CodePageOfFont(const std::string& font);
// The font name of a code page, as EncodeSauce writes it.
std::string FontOfCodePage(int codePage);
