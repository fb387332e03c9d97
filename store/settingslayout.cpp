#include "store/settingslayout.h"

#include <algorithm>
#include <cstring>

#include "store/console.h"

// --- The sections ----------------------------------------------------------------
void EncodeSection(FileSection s, Byte* out) {
  switch (s) {
    case FileSection::Menus:
      return EncodeMenus(out);
    case FileSection::Colours:
      return EncodeColours(out);
    case FileSection::KeyboardSet:
      return EncodeKeyboardSet(out);
    case FileSection::Prompts:
      return EncodePrompts(out);
    case FileSection::Panels:
      return EncodePanels(out);
    case FileSection::HelpPages:
      return EncodeHelpPages(out);
  }
}

void DecodeSection(FileSection s, const Byte* in) {
  switch (s) {
    case FileSection::Menus:
      return DecodeMenus(in);
    case FileSection::Colours:
      return DecodeColours(in);
    case FileSection::KeyboardSet:
      return DecodeKeyboardSet(in);
    case FileSection::Prompts:
      return DecodePrompts(in);
    case FileSection::Panels:
      return DecodePanels(in);
    case FileSection::HelpPages:
      return DecodeHelpPages(in);
  }
}

// --- Block layer ----------------------------------------------------------------
// The file's bytes are held in memory; the rules of whole-block transfers are
// kept: a read needs every block it touches complete in the file, a write into
// a block beyond the last complete one starts that block from zeros.
namespace {
std::uint64_t WholeBlocks(const BlockFile& file) { return file.bytes.size() / BlockSize; }

[[noreturn]] void ReadPastEnd(const BlockFile& file) {
  RunError(100, file.name + ": a block to be read is missing or incomplete at the end of the file");
}

// The count bytes from start, made room for as a write needs them: the file
// extended by whole blocks, those beyond the last complete one zeroed.
Byte* WriteRoom(BlockFile& file, std::uint64_t start, std::uint64_t count) {
  if (start >= LargestSettingsFile || count > LargestSettingsFile - start)
    RunError(101, file.name + ": a write would go past the largest possible settings file (" +
                      std::to_string(LargestSettingsFile) + " bytes)");
  const std::uint64_t end = start + count;
  const std::uint64_t firstBlock = start / BlockSize;
  const std::uint64_t lastBlock = (end - 1) / BlockSize;
  const std::uint64_t inside = WholeBlocks(file);
  if (lastBlock >= inside) {
    const std::uint64_t newEnd = (lastBlock + 1) * BlockSize;
    if (file.bytes.size() < newEnd) file.bytes.resize(newEnd, 0);
    const std::uint64_t zeroFrom = std::max(firstBlock, inside) * BlockSize;
    std::fill(file.bytes.begin() + static_cast<std::ptrdiff_t>(zeroFrom),
              file.bytes.begin() + static_cast<std::ptrdiff_t>(newEnd), Byte{0});
  }
  return file.bytes.data() + start;
}
}  // namespace

void ReadBytes(const BlockFile& file, Byte* dest, int count, std::uint64_t& offset) {
  if (count <= 0) return;
  const std::uint64_t start = offset;
  if (start >= file.bytes.size()) ReadPastEnd(file);
  const std::uint64_t end = start + static_cast<std::uint64_t>(count);
  if ((end - 1) / BlockSize >= WholeBlocks(file)) ReadPastEnd(file);
  offset = end;
  std::memcpy(dest, file.bytes.data() + start, static_cast<size_t>(count));
}

void ReadString(const BlockFile& file, Byte* dest, int capacity, std::uint64_t& offset) {
  const std::uint64_t start = offset;
  Byte stored = 0;
  ReadBytes(file, &stored, 1, offset);
  // A length above the capacity reads as the capacity; the cursor still moves
  // past the whole stored string.
  const int length = std::min<int>(stored, std::max(capacity, 0));
  dest[0] = static_cast<Byte>(length);
  ReadBytes(file, dest + 1, length, offset);
  offset = start + 1 + stored;
}

void WriteBytes(BlockFile& file, const Byte* src, int count, std::uint64_t& offset) {
  if (count <= 0) return;
  Byte* room = WriteRoom(file, offset, static_cast<std::uint64_t>(count));
  offset += static_cast<std::uint64_t>(count);
  std::memcpy(room, src, static_cast<size_t>(count));
}

// --- Parts of the file -------------------------------------------------------------
SettingsHeader ReadHeader(const BlockFile& file) {
  Byte bytes[SettingsHeaderBytes];
  std::uint64_t cursor = 0;
  ReadBytes(file, bytes, SettingsHeaderBytes, cursor);
  SettingsHeader header;
  for (int k = 0; k < SettingsHeaderWords; ++k) std::memcpy(header.words[k].raw.data(), bytes + 6 * k, 6);
  return header;
}

void WriteHeader(BlockFile& file, const SettingsHeader& header) {
  Byte bytes[SettingsHeaderBytes];
  for (int k = 0; k < SettingsHeaderWords; ++k) std::memcpy(bytes + 6 * k, header.words[k].raw.data(), 6);
  std::uint64_t cursor = 0;
  WriteBytes(file, bytes, SettingsHeaderBytes, cursor);
}

void ReadSection(const BlockFile& file, std::uint64_t at, FileSection s) {
  std::vector<Byte> image(static_cast<size_t>(LayoutOf(s).bytes), 0);
  ReadBytes(file, image.data(), LayoutOf(s).bytes, at);
  DecodeSection(s, image.data());
}

void WriteSection(BlockFile& file, std::uint64_t at, FileSection s) {
  std::vector<Byte> image(static_cast<size_t>(LayoutOf(s).bytes), 0);
  EncodeSection(s, image.data());
  WriteBytes(file, image.data(), LayoutOf(s).bytes, at);
}

namespace {
// The lines of a list that are stored: a count is a word.
size_t StoredLines(const LineList& lines) { return std::min<size_t>(lines.size(), INT16_MAX); }

std::uint64_t StoredBytes(const LineList& lines) {
  if (!lines.StoredRun().empty() && lines.size() <= INT16_MAX) return lines.StoredRun().size();
  std::uint64_t bytes = 0;
  for (size_t j = 0, n = StoredLines(lines); j < n; ++j) bytes += 1 + std::min<size_t>(lines[j].size(), 255);
  return bytes;
}

// One list at the cursor, its length bytes and lines in one pass over room
// already made for them.
void PutLines(Byte* room, std::uint64_t& cursor, Float48& pos, std::int16_t& count, const LineList& lines) {
  if (lines.empty()) {
    pos = Float48{};
    return;
  }
  pos = Float48FromWhole(cursor);
  // The stored count is what a later load reads back, so it follows the list.
  const size_t n = StoredLines(lines);
  count = static_cast<std::int16_t>(n);
  // Lines as loaded are already in their stored form: one copy.
  if (const std::string_view run = lines.StoredRun(); !run.empty() && n == lines.size()) {
    std::memcpy(room, run.data(), run.size());
    cursor += run.size();
    return;
  }
  for (size_t j = 0; j < n; ++j) {
    const std::string_view line = lines[j];
    const size_t length = std::min<size_t>(line.size(), 255);
    *room++ = static_cast<Byte>(length);
    std::memcpy(room, line.data(), length);
    room += length;
    cursor += 1 + length;
  }
}
}  // namespace

std::uint64_t WriteLineArea(BlockFile& file, std::uint64_t at) {
  std::uint64_t total = 0;
  for (const PanelDef& p : panels) total += StoredBytes(p.lines);
  for (const HelpPageDef& h : helpPages) total += StoredBytes(h.lines);
  // The whole area is made room for at once: the same bytes as writing it
  // line by line, without a check and a copy per line.
  Byte* room = total > 0 ? WriteRoom(file, at, total) : nullptr;
  std::uint64_t cursor = at;
  for (PanelDef& p : panels) PutLines(room + (cursor - at), cursor, p.linesPos, p.lineCount, p.lines);
  for (HelpPageDef& h : helpPages) PutLines(room + (cursor - at), cursor, h.linesPos, h.lineCount, h.lines);
  return cursor;
}
