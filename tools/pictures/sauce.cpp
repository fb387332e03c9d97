/*
 * Puts a SAUCE record at the end of an art file, takes it off again, and maps between its font
 * name and a code page. Writing and reading share the offsets below and keep numbers low byte
 * first. Reading works backwards from the end: the record, an optional comment block before it,
 * then the first end-of-file mark in what is left, which closes the content.
 */
#include "tools/pictures/sauce.h"

#include <algorithm>
#include <cstdint>

#include "tools/toolerror.h"

namespace {

constexpr char endOfFile = 0x1A;
constexpr std::size_t commentLineBytes = 64;

// Offsets of the fields in the record.
constexpr std::size_t titleAt = 7, titleBytes = 35, authorBytes = 20, groupBytes = 20, dateAt = 82, dateBytes = 8,
                      fileSizeAt = 90, dataTypeAt = 94, fileTypeAt = 95, tInfo1At = 96, tInfo2At = 98, commentsAt = 104,
                      flagsAt = 105, fontAt = 106, fontBytes = 22;
// 8-pixel letter spacing: the cells stand side by side as on the VGA in
// 8-dot mode, as the terminal and the pictures show them.
constexpr char letterSpacing8 = 0x02;

// Short text is padded with fill and long text is cut, so a field never runs into the next.
void PutField(std::string& record, std::size_t at, std::size_t size, std::string_view text, char fill) {
  for (std::size_t i = 0; i < size; ++i) record[at + i] = i < text.size() ? text[i] : fill;
}

// 300 is 0x012C and is stored as 2C 01.
void PutWord(std::string& record, std::size_t at, unsigned value) {
  record[at] = static_cast<char>(value & 0xFF);
  record[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

unsigned Word(std::string_view record, std::size_t at) {
  // The casts come first because a plain char above 0x7F may be negative and would spoil the upper
  // bits.
  return static_cast<std::uint8_t>(record[at]) | static_cast<unsigned>(static_cast<std::uint8_t>(record[at + 1])) << 8;
}

// A text field without its padding of blanks or zero bytes.
std::string Field(std::string_view record, std::size_t at, std::size_t size) {
  std::string_view text = record.substr(at, size);
  // The length 2 is given because a view made from the literal alone would end at the zero byte.
  const std::size_t end = text.find_last_not_of(std::string_view(" \0", 2));
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

}  // namespace

std::string EncodeSauce(const SauceRecord& sauce, std::size_t contentBytes) {
  std::string record(SauceBytes, '\0');
  PutField(record, 0, 7, "SAUCE00", ' ');
  PutField(record, titleAt, titleBytes, sauce.title.substr(0, titleBytes), ' ');
  PutField(record, titleAt + titleBytes, authorBytes, "", ' ');
  PutField(record, titleAt + titleBytes + authorBytes, groupBytes, "", ' ');
  PutField(record, dateAt, dateBytes, sauce.date, ' ');
  // The field has four bytes, so a larger size is stored as the highest value instead of wrapping
  // round.
  const auto size = static_cast<std::uint32_t>(std::min<std::size_t>(contentBytes, UINT32_MAX));
  for (int i = 0; i < 4; ++i) record[fileSizeAt + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  record[dataTypeAt] = static_cast<char>(sauce.dataType);
  record[fileTypeAt] = static_cast<char>(sauce.fileType);
  PutWord(record, tInfo1At, static_cast<unsigned>(sauce.width));
  PutWord(record, tInfo2At, static_cast<unsigned>(std::min(sauce.rows, 0xFFFF)));
  record[flagsAt] = letterSpacing8;
  PutField(record, fontAt, fontBytes, sauce.font, '\0');
  return endOfFile + record;
}

ArtFile SplitArtFile(std::string_view file) {
  ArtFile art;
  std::size_t end = file.size();
  if (file.size() >= SauceBytes && file.substr(file.size() - SauceBytes, 5) == "SAUCE") {
    const std::string_view record = file.substr(file.size() - SauceBytes);
    art.hasSauce = true;
    art.sauce.title = Field(record, titleAt, titleBytes);
    art.sauce.date = Field(record, dateAt, dateBytes);
    art.sauce.dataType = static_cast<std::uint8_t>(record[dataTypeAt]);
    art.sauce.fileType = static_cast<std::uint8_t>(record[fileTypeAt]);
    art.sauce.width = static_cast<int>(Word(record, tInfo1At));
    art.sauce.rows = static_cast<int>(Word(record, tInfo2At));
    art.sauce.font = Field(record, fontAt, fontBytes);
    end = file.size() - SauceBytes;
    const std::size_t comments = static_cast<std::uint8_t>(record[commentsAt]);
    const std::size_t block = 5 + comments * commentLineBytes;
    if (comments > 0 && end >= block && file.substr(end - block, 5) == "COMNT") end -= block;
  }
  art.content = file.substr(0, end);
  art.markAt = art.content.find(endOfFile);
  if (art.markAt != std::string_view::npos) {
    art.afterMark = art.content.substr(art.markAt + 1);
    art.content = art.content.substr(0, art.markAt);
  }
  return art;
}

int CodePageOfFont(const std::string& font) {
  // 0 stands for a record that names no font.
  if (font.empty()) return 0;
  if (font.rfind("IBM ", 0) != 0)
    Fail("", "its SAUCE record names the font \"" + font + "\", which is not a PC code page");
  // "IBM VGA", "IBM EGA43", "IBM VGA 862": a code page number at the end,
  // none meaning the PC's own 437.
  const std::size_t digits = font.find_last_not_of("0123456789");
  // "IBM VGA 862" has its last non-digit at 7, which leaves "862"; "IBM EGA43" leaves "43", too
  // short for a code page, so 437 is returned. The prefix checked above ensures that a non-digit
  // is found.
  const std::string number = font.substr(digits + 1);
  if (number.size() != 3 || font[digits] != ' ') return 437;
  if (number != "437" && number != "862")
    Fail("", "its SAUCE record names the font \"" + font + "\", of code page " + number +
                 "; the settings hold code page 437 or 862");
  return std::stoi(number);
}

std::string FontOfCodePage(int codePage) { return codePage == 862 ? "IBM VGA 862" : "IBM VGA"; }
