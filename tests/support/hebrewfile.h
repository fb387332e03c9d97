// A HEBREW.FIL written byte by byte at the offsets of the stored layout, for
// the settings file tests. It never goes through the settings encoders, so a
// wrong offset there cannot hide behind the same mistake here.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/float48.h"

struct HebrewFile {
  // Where the sample puts things: sections out of order and off the block
  // boundaries, the prompts at 300 so that they span blocks 2..21.
  static constexpr std::uint64_t PromptsAt = 300, ColoursAt = 2800, KeyboardsAt = 3760, MenusAt = 4700, PanelsAt = 6220,
                                 HelpPagesAt = 7540, Menu4ItemsAt = 9790, Menu5ItemsAt = 9919, LineAreaAt = 10005;
  static constexpr Byte Filler = 0xA5;

  std::vector<Byte> bytes;

  void Reach(std::uint64_t end) {
    // A file of a terabyte is an offset that wrapped below zero; bounding it
    // also keeps GCC 12 from warning of a fill it takes to be that large.
    if (end > std::uint64_t{1} << 40) throw std::length_error("HebrewFile: an offset below zero");
    if (bytes.size() < end) bytes.resize(end, Filler);
  }
  void PutByte(std::uint64_t at, Byte b) {
    Reach(at + 1);
    bytes[at] = b;
  }
  void PutWord(std::uint64_t at, int w) {
    PutByte(at, static_cast<Byte>(w & 0xFF));
    PutByte(at + 1, static_cast<Byte>((w >> 8) & 0xFF));
  }
  void PutBytes(std::uint64_t at, const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) PutByte(at + i, static_cast<Byte>(s[i]));
  }
  void PutRaw6(std::uint64_t at, const std::array<Byte, 6>& raw) {
    for (int i = 0; i < 6; ++i) PutByte(at + i, raw[i]);
  }
  void PutPos(std::uint64_t at, std::uint64_t v) { PutRaw6(at, Float48FromWhole(v).raw); }
  // A String[capacity]: the length, the text, the rest left as filler.
  void PutString(std::uint64_t at, int capacity, const std::string& text) {
    Reach(at + capacity + 1);
    PutByte(at, static_cast<Byte>(text.size()));
    PutBytes(at + 1, text);
  }
  void PutSectionPos(int k, std::uint64_t v) { PutPos(6 * k, v); }
  // A packed line as stored: its length byte and exactly that many bytes.
  std::uint64_t PutLine(std::uint64_t at, const std::string& line) {
    PutByte(at, static_cast<Byte>(line.size()));
    PutBytes(at + 1, line);
    return at + 1 + line.size();
  }
  // The six sections at their places, the line area at lineArea, and every
  // list of menu items, panel lines and help lines absent.
  void PutLayout(std::uint64_t lineArea) {
    const std::uint64_t at[] = {MenusAt, ColoursAt, KeyboardsAt, PromptsAt, PanelsAt, HelpPagesAt, lineArea};
    for (int k = 1; k <= 7; ++k) PutSectionPos(k, at[k - 1]);
    for (int i = 1; i <= 20; ++i) PutPos(MenuAt(i) + 62, 0);
    for (int i = 1; i <= 30; ++i) PutPos(PanelAt(i) + 32, 0);
    for (int i = 1; i <= 30; ++i) PutPos(HelpPageAt(i) + 63, 0);
  }
  void PadToBlocks(Byte pad = 0x3C) {
    while (bytes.size() % 128 != 0) bytes.push_back(pad);
  }
  void Write(const std::string& name = "HEBREW.FIL") const {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  static std::uint64_t MenuAt(int n) { return MenusAt + (n - 1) * 76; }
  static std::uint64_t ColourAt(int n) { return ColoursAt + (n - 1) * 32; }
  static std::uint64_t KeyboardAt(int n) { return KeyboardsAt + 46 + (n - 1) * 174; }
  static std::uint64_t PairAt(int n) { return PromptsAt + 4 + (n - 1) * 122; }
  static std::uint64_t PanelAt(int n) { return PanelsAt + (n - 1) * 44; }
  static std::uint64_t HelpPageAt(int n) { return HelpPagesAt + (n - 1) * 75; }
};

// The lines of the sample, in the order a save writes them.
inline const std::vector<std::string>& SamplePanel2Lines() {
  static const std::vector<std::string> lines = {std::string("\x17\x20\x00\x00"
                                                             "AB",
                                                             6),
                                                 std::string("\x17\x20\x00\x00", 4)};
  return lines;
}
inline const std::vector<std::string>& SampleHelp1Lines() {
  static const std::vector<std::string> lines = {std::string("\x1E\x4C\x00\x00Help\x00\x05x", 11), "",
                                                 std::string(255, 'w')};
  return lines;
}
inline const std::vector<std::string>& SampleHelp3Lines() {
  static const std::vector<std::string> lines = {"third page"};
  return lines;
}

// A complete sample. Its line area holds the lists out of save order (help
// page 3, then a stale line nobody points at, then help page 1, then panel 2),
// so a save visibly rewrites it and leaves a tail of old bytes behind.
inline HebrewFile SampleHebrewFile() {
  HebrewFile f;
  f.Reach(HebrewFile::LineAreaAt);
  f.PutPos(0, 4242);  // sectionPos[0]: not used, kept as read
  // Every list position starts absent; counts and other fields stay filler.
  f.PutLayout(HebrewFile::LineAreaAt);

  // Menus 4 and 5 with items; menu 4's itemWidth is stale and its head bytes junk.
  std::uint64_t m = HebrewFile::MenuAt(4);
  f.PutString(m, 30, "Main");
  f.PutString(m + 31, 30, "Main Menu");
  f.PutPos(m + 62, HebrewFile::Menu4ItemsAt);
  f.PutWord(m + 68, 3);
  f.PutWord(m + 70, 999);
  f.PutBytes(m + 72, "\xDE\xAD\xBE\xEF");
  f.PutString(HebrewFile::Menu4ItemsAt, 40, "Panels");
  f.PutWord(HebrewFile::Menu4ItemsAt + 41, 1);
  f.PutString(HebrewFile::Menu4ItemsAt + 43, 40, "Help pages");
  f.PutWord(HebrewFile::Menu4ItemsAt + 43 + 41, 2);
  f.PutByte(HebrewFile::Menu4ItemsAt + 86, 45);  // above the capacity of 40
  f.PutWord(HebrewFile::Menu4ItemsAt + 86 + 41, 77);
  m = HebrewFile::MenuAt(5);
  f.PutString(m + 31, 30, "Keyboard");
  f.PutPos(m + 62, HebrewFile::Menu5ItemsAt);
  f.PutWord(m + 68, 2);
  f.PutString(HebrewFile::Menu5ItemsAt, 40, "Name");
  f.PutWord(HebrewFile::Menu5ItemsAt + 41, 3);
  f.PutString(HebrewFile::Menu5ItemsAt + 43, 40, "Keys");
  f.PutWord(HebrewFile::Menu5ItemsAt + 43 + 41, 4);

  f.PutString(HebrewFile::ColourAt(1), 30, "Normal text");
  f.PutByte(HebrewFile::ColourAt(1) + 31, 0x1E);
  f.PutString(HebrewFile::ColourAt(30), 30, "Last");
  f.PutByte(HebrewFile::ColourAt(30) + 31, 0x4F);

  f.PutString(HebrewFile::KeyboardsAt, 20, "English");
  f.PutString(HebrewFile::KeyboardsAt + 21, 20, "Hebrew");
  f.PutWord(HebrewFile::KeyboardsAt + 42, 1);
  f.PutWord(HebrewFile::KeyboardsAt + 44, 9);  // outside 1..5: kept as stored
  const std::uint64_t k = HebrewFile::KeyboardAt(2);
  f.PutString(k, 30, "Hebrew phonetic");
  f.PutString(k + 31, 10, "HEB");
  f.PutWord(k + 42, 2);
  f.PutByte(k + 44 + 'a', 0x80);
  f.PutByte(k + 44 + 32, 32);
  f.PutByte(k + 172, 0x77);  // the spare byte
  f.PutByte(k + 173, 0);

  f.PutWord(HebrewFile::PromptsAt, 2);
  f.PutWord(HebrewFile::PromptsAt + 2, 1);
  f.PutString(HebrewFile::PairAt(1), 60, "First prompt");
  f.PutString(HebrewFile::PairAt(1) + 61, 60, "Other list");
  f.PutString(HebrewFile::PairAt(2), 60, "Second prompt");

  std::uint64_t at = HebrewFile::LineAreaAt;
  const std::uint64_t help3At = at;
  for (const std::string& s : SampleHelp3Lines()) at = f.PutLine(at, s);
  at = f.PutLine(at, "stale line");
  const std::uint64_t help1At = at;
  for (const std::string& s : SampleHelp1Lines()) at = f.PutLine(at, s);
  const std::uint64_t panel2At = at;
  for (const std::string& s : SamplePanel2Lines()) at = f.PutLine(at, s);

  const std::uint64_t p = HebrewFile::PanelAt(2);
  f.PutByte(p, 0x17);
  f.PutString(p + 1, 30, "Clock");
  f.PutPos(p + 32, panel2At);
  f.PutWord(p + 38, 2);
  std::uint64_t h = HebrewFile::HelpPageAt(1);
  f.PutByte(h, 0x1E);
  f.PutString(h + 1, 30, "General");
  f.PutString(h + 32, 30, "General help");
  f.PutPos(h + 63, help1At);
  f.PutWord(h + 69, 3);
  h = HebrewFile::HelpPageAt(3);
  f.PutString(h + 1, 30, "Third");
  f.PutPos(h + 63, help3At);
  f.PutWord(h + 69, 1);
  f.PadToBlocks();
  return f;
}

// Reading a saved file back by the stored layout, without the settings
// decoders: the header's section positions, fields at their offsets, and the
// lines of a panel or help page as stored (each without its length byte).
struct StoredFile {
  std::vector<Byte> bytes;

  bool Has(std::uint64_t at, std::uint64_t n) const { return at + n <= bytes.size(); }
  Byte ByteAt(std::uint64_t at) const { return Has(at, 1) ? bytes[at] : 0; }
  int WordAt(std::uint64_t at) const { return static_cast<std::int16_t>(ByteAt(at) | (ByteAt(at + 1) << 8)); }
  std::uint64_t PosAt(std::uint64_t at) const {
    Float48 f;
    for (int i = 0; i < 6; ++i) f.raw[static_cast<size_t>(i)] = ByteAt(at + i);
    std::uint64_t v = 0;
    return Float48ToOffset(f, v) ? v : 0;
  }
  std::uint64_t SectionAt(int k) const { return PosAt(6 * static_cast<std::uint64_t>(k)); }
  // count lines from the list position at `at`, each a length byte and its bytes.
  std::vector<std::string> LinesAt(std::uint64_t at, int count) const {
    std::vector<std::string> lines;
    for (int i = 0; i < count && Has(at, 1); ++i) {
      const Byte n = bytes[at];
      if (!Has(at + 1, n)) break;
      lines.emplace_back(reinterpret_cast<const char*>(&bytes[at + 1]), n);
      at += 1 + n;
    }
    return lines;
  }
  std::uint64_t PanelAt(int n) const { return SectionAt(5) + (n - 1) * 44; }
  std::uint64_t HelpPageAt(int n) const { return SectionAt(6) + (n - 1) * 75; }
  Byte PanelBackground(int n) const { return ByteAt(PanelAt(n)); }
  int PanelLineCount(int n) const { return WordAt(PanelAt(n) + 38); }
  std::vector<std::string> PanelLines(int n) const {
    const int count = PanelLineCount(n);
    return count > 0 ? LinesAt(PosAt(PanelAt(n) + 32), count) : std::vector<std::string>{};
  }
  Byte HelpBackground(int n) const { return ByteAt(HelpPageAt(n)); }
  int HelpLineCount(int n) const { return WordAt(HelpPageAt(n) + 69); }
  std::vector<std::string> HelpLines(int n) const {
    const int count = HelpLineCount(n);
    return count > 0 ? LinesAt(PosAt(HelpPageAt(n) + 63), count) : std::vector<std::string>{};
  }
  Byte ColourAttr(int n) const { return ByteAt(SectionAt(2) + (n - 1) * 32 + 31); }
};
