#include "drillset/settingsfile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "drillset/settingsbackup.h"
#include "drillset/settingslock.h"
#include "screenlib/filelayer.h"

const char* const SettingsFileName = "HEBREW.FIL";
std::array<Float48, 8> sectionPos;

// --- Block layer ----------------------------------------------------------------
// The file's bytes are held in memory; the rules of whole-block transfers are
// kept: a read needs every block it touches complete in the file, a write into
// a block beyond the last complete one starts that block from zeros.
namespace {
constexpr std::uint64_t LargestFile = std::uint64_t{1} << 31;

std::uint64_t WholeBlocks(const BlockFile& file) { return file.bytes.size() / BlockSize; }

[[noreturn]] void ReadPastEnd(const BlockFile& file) {
  RunError(100, file.name + ": a block to be read is missing or incomplete at the end of the file");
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
  const std::uint64_t start = offset;
  if (start >= LargestFile || static_cast<std::uint64_t>(count) > LargestFile - start)
    RunError(101, file.name + ": a write would go past the largest possible file");
  const std::uint64_t end = start + static_cast<std::uint64_t>(count);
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
  offset = end;
  std::memcpy(file.bytes.data() + start, src, static_cast<size_t>(count));
}

// --- The layout -----------------------------------------------------------------
namespace {
constexpr int HeaderBytes = SettingsHeaderBytes;
constexpr int LineArea = 7;

struct SectionInfo {
  const char* name;
  int bytes;
};
// Sections 1..6 in header order.
constexpr SectionInfo sections[7] = {{"", 0},
                                     {"menus", MenusBytes},
                                     {"colours", ColoursBytes},
                                     {"keyboards", KeyboardSetBytes},
                                     {"prompts", PromptsBytes},
                                     {"panels", PanelsBytes},
                                     {"help pages", HelpPagesBytes}};

[[noreturn]] void Damaged(const BlockFile& file, const std::string& what) {
  RunError(100, file.name + " is damaged: " + what);
}

std::uint64_t StoredOffset(const BlockFile& file, const Float48& f, const std::string& what) {
  std::uint64_t offset = 0;
  if (!Float48ToOffset(f, offset)) Damaged(file, "the position of " + what + " is not a valid byte offset");
  if (offset > file.bytes.size()) Damaged(file, "the position of " + what + " lies beyond the end of the file");
  return offset;
}

std::string SectionName(int k) { return std::string("the ") + sections[k].name + " section"; }

// Saving rewrites the header, sections 2..6 and the line area; nothing else
// that is stored may share their bytes, or the save would overwrite it.
void CheckNotOverwritten(const BlockFile& file, std::uint64_t start, std::uint64_t end, int self,
                         const std::string& what, const std::array<std::uint64_t, 8>& at) {
  if (end > at[LineArea])
    Damaged(file, what + " reaches into the line area, so saving would overwrite it");
  if (self != 0 && start < HeaderBytes) Damaged(file, what + " and the header overlap, so saving would overwrite settings");
  for (int k = 2; k <= 6; ++k)
    if (k != self && start < at[k] + sections[k].bytes && at[k] < end)
      Damaged(file, what + " and " + SectionName(k) + " overlap, so saving would overwrite settings");
}

// Offsets of the sections and of the line area, checked against each other.
std::array<std::uint64_t, 8> SectionOffsets(const BlockFile& file) {
  std::array<std::uint64_t, 8> at{};
  at[LineArea] = StoredOffset(file, sectionPos[LineArea], "the line area");
  if (at[LineArea] < HeaderBytes) Damaged(file, "the line area starts inside the header");
  for (int k = 1; k <= 6; ++k) at[k] = StoredOffset(file, sectionPos[k], SectionName(k));
  for (int k = 1; k <= 6; ++k) CheckNotOverwritten(file, at[k], at[k] + sections[k].bytes, k, SectionName(k), at);
  return at;
}

// Section k moves as one transfer between the file and its byte image.
void ReadSection(const BlockFile& file, std::uint64_t at, int k, void (*decode)(const Byte*)) {
  std::vector<Byte> image(static_cast<size_t>(sections[k].bytes), 0);
  ReadBytes(file, image.data(), sections[k].bytes, at);
  decode(image.data());
}

void WriteSection(BlockFile& file, std::uint64_t at, int k, void (*encode)(Byte*)) {
  std::vector<Byte> image(static_cast<size_t>(sections[k].bytes), 0);
  encode(image.data());
  WriteBytes(file, image.data(), sections[k].bytes, at);
}

void LoadMenuItems(const BlockFile& file, MenuDef& menu, int number, const std::array<std::uint64_t, 8>& at) {
  menu.items.clear();
  if (!Float48Present(menu.itemsPos)) return;
  const std::string what = "the item list of menu " + std::to_string(number);
  std::uint64_t cursor = StoredOffset(file, menu.itemsPos, what);
  menu.itemWidth = 0;
  if (menu.itemCount <= 0) return;
  CheckNotOverwritten(file, cursor, cursor + std::uint64_t{MenuItemBytes} * static_cast<std::uint64_t>(menu.itemCount),
                      -1, what, at);
  for (int j = 1; j <= menu.itemCount; ++j) {
    Byte entry[MenuItemBytes];
    ReadBytes(file, entry, MenuItemBytes, cursor);
    menu.items.push_back(DecodeMenuItem(entry));
    menu.itemWidth = std::max<std::int16_t>(menu.itemWidth, static_cast<std::int16_t>(menu.items.back().text.Length()));
  }
}

// A list with a position but a count of 0 or less stays empty. The lines are
// read one by one, so a count larger than the file can hold ends at its end.
void LoadLines(const BlockFile& file, const Float48& pos, std::int16_t count, const std::string& what,
               std::vector<PackedLine>& lines) {
  lines.clear();
  if (!Float48Present(pos)) return;
  std::uint64_t cursor = StoredOffset(file, pos, what);
  // Each line takes at least its length byte, so the rest of the file bounds
  // the room a damaged count can ask for.
  lines.reserve(static_cast<size_t>(std::min<std::uint64_t>(std::max<int>(count, 0), file.bytes.size() - cursor)));
  Byte text[256];
  for (int j = 1; j <= count; ++j) {
    ReadString(file, text, 255, cursor);
    lines.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
  }
}

void PutLines(BlockFile& file, Float48& pos, std::int16_t& count, const std::vector<PackedLine>& lines,
              std::uint64_t& cursor) {
  if (lines.empty()) {
    pos = Float48{};
    return;
  }
  pos = Float48FromWhole(cursor);
  // The stored count is what a later load reads back, so it follows the list.
  const size_t n = std::min<size_t>(lines.size(), INT16_MAX);
  count = static_cast<std::int16_t>(n);
  Byte text[256];
  for (size_t j = 0; j < n; ++j) {
    const size_t length = std::min<size_t>(lines[j].size(), 255);
    text[0] = static_cast<Byte>(length);
    std::memcpy(text + 1, lines[j].data(), length);
    WriteBytes(file, text, static_cast<int>(length + 1), cursor);
  }
}
}  // namespace

void DecodeSettingsFile(const BlockFile& file) {
  if (file.bytes.size() > LargestSettingsFile)
    Damaged(file, "the file is far larger than any settings file (" + std::to_string(file.bytes.size()) +
                      " bytes; the format describes at most " + std::to_string(LargestSettingsFile) + ")");
  std::uint64_t cursor = 0;
  Byte header[HeaderBytes];
  ReadBytes(file, header, HeaderBytes, cursor);
  for (int k = 0; k < 8; ++k) std::memcpy(sectionPos[k].raw.data(), header + 6 * k, 6);

  const std::array<std::uint64_t, 8> at = SectionOffsets(file);
  ReadSection(file, at[1], 1, DecodeMenus);
  ReadSection(file, at[2], 2, DecodeColours);
  ReadSection(file, at[3], 3, DecodeKeyboardSet);
  ReadSection(file, at[4], 4, DecodePrompts);
  ReadSection(file, at[5], 5, DecodePanels);
  ReadSection(file, at[6], 6, DecodeHelpPages);

  for (int i = 0; i < MenuCount; ++i) LoadMenuItems(file, menus[i], i + 1, at);
  for (int i = 0; i < PanelCount; ++i)
    LoadLines(file, panels[i].linesPos, panels[i].lineCount, "the lines of panel " + std::to_string(i + 1),
              panels[i].lines);
  for (int i = 0; i < HelpPageCount; ++i)
    LoadLines(file, helpPages[i].linesPos, helpPages[i].lineCount,
              "the lines of help page " + std::to_string(i + 1), helpPages[i].lines);
}

void UpdateSettingsFile(BlockFile& file) {
  const std::array<std::uint64_t, 8> at = SectionOffsets(file);
  WriteSection(file, at[2], 2, EncodeColours);
  WriteSection(file, at[3], 3, EncodeKeyboardSet);
  WriteSection(file, at[4], 4, EncodePrompts);

  std::uint64_t cursor = at[LineArea];
  for (PanelDef& p : panels) PutLines(file, p.linesPos, p.lineCount, p.lines, cursor);
  for (HelpPageDef& h : helpPages) PutLines(file, h.linesPos, h.lineCount, h.lines, cursor);

  // The list positions are known only now.
  WriteSection(file, at[5], 5, EncodePanels);
  WriteSection(file, at[6], 6, EncodeHelpPages);

  Byte header[HeaderBytes];
  for (int k = 0; k < 8; ++k) std::memcpy(header + 6 * k, sectionPos[k].raw.data(), 6);
  cursor = 0;
  WriteBytes(file, header, HeaderBytes, cursor);
}

// --- The file on disk --------------------------------------------------------------
namespace {
BlockFile loadedImage;  // the bytes as loaded: the save starts from them
OpenedFile loadedFrom;  // the file they came from, open until the save

std::string Reason(int err) { return std::string(" (") + std::strerror(err) + ")"; }

[[noreturn]] void LoadFailed(const std::string& name, const FileError& e) {
  switch (e.kind) {
    case FileError::Kind::Folder:
      RunError(5, name + " is a folder, not a file");
    case FileError::Kind::NotRegular:
      RunError(5, name + " is not a regular file");
    case FileError::Kind::TooLarge:
      RunError(100, name + " is damaged: the file is far larger than any settings file (" + std::to_string(e.size) +
                        " bytes; the format describes at most " + std::to_string(LargestSettingsFile) + ")");
    default:
      break;
  }
  if (!e.step.empty()) RunError(DosErrorFromErrno(e.err, false), name + " could not be read" + Reason(e.err));
  const int code = DosOpenErrorFromErrno(e.err);
  if (e.err == ENOENT) RunError(code, std::string(SettingsFileName) + " was not found in the current folder");
  if (code == 5) RunError(code, name + " cannot be opened for reading and writing" + Reason(e.err));
  RunError(code, name + " could not be opened" + Reason(e.err));
}

[[noreturn]] void SaveFailed(const std::string& name, const FileError& e) {
  if (e.kind == FileError::Kind::NotTheLoadedFile) {
    const std::string what = name +
                             " is no longer the file that was loaded (another file or a link was put in its "
                             "place), so neither was touched";
    if (!e.savedAs.empty()) RunError(5, what + "; the edited settings were saved as " + e.savedAs);
    RunError(DosErrorFromErrno(e.err, true),
             what + "; the edited settings could not be saved beside it either: " + e.step + Reason(e.err));
  }
  RunError(DosErrorFromErrno(e.err, true),
           name + " could not be saved: " + e.step + Reason(e.err) +
               (e.oldIntact ? "; the old file is unchanged" : "; it is now partly overwritten and may no longer load"));
}

// Opened for reading and writing, as both load and save need: a file that
// cannot be written fails before anything is edited.
BlockFile ReadSettingsImage(const std::string& name, OpenedFile& opened) {
  BlockFile image;
  image.name = name;
  try {
    image.bytes = ReadWholeFile(image.name, {FileAccess::ReadWrite, LargestSettingsFile, true}, &opened);
  } catch (const FileError& e) {
    LoadFailed(image.name, e);
  }
  return image;
}

}  // namespace

// The sections that stand alone, then the line area together with the two
// sections that point into it, then the header.
InPlaceSteps SaveSteps(const BlockFile& image) {
  const std::array<std::uint64_t, 8> at = SectionOffsets(image);
  auto section = [&at](int k) { return FileRegion{at[k], static_cast<std::uint64_t>(sections[k].bytes)}; };
  return {{section(2), section(3), section(4)},
          {{at[LineArea], image.bytes.size() - at[LineArea]}, section(5), section(6)},
          {{0, SettingsHeaderBytes}}};
}

void LoadSettingsFromImage(BlockFile image) {
  loadedFrom = {};
  loadedImage = {};
  DecodeSettingsFile(image);
  loadedImage = std::move(image);
}

BlockFile SaveSettingsToImage() {
  BlockFile next = loadedImage;
  UpdateSettingsFile(next);
  return next;
}

bool SettingsChanged() { return SaveSettingsToImage().bytes != loadedImage.bytes; }

void LoadSettings() {
  // The name found once, so that the file locked is the file read.
  const std::string name = FindFileNoCase(SettingsFileName);
  LockSettingsFile(name);
  OpenedFile opened;
  LoadSettingsFromImage(ReadSettingsImage(name, opened));
  loadedFrom = std::move(opened);
}

void SaveSettings() {
  // Without a load in this run, the save starts from the file as it is.
  if (!loadedFrom.handle.IsOpen()) loadedImage = ReadSettingsImage(FindFileNoCase(SettingsFileName), loadedFrom);
  BlockFile next = SaveSettingsToImage();
  // A save that would give the bytes loaded writes nothing: the file keeps
  // its times too. (A file whose layout a save changes, its lines placed
  // otherwise, say, is written once even unedited; from then on it stays.)
  if (next.bytes == loadedImage.bytes) return;

  KeptBackup kept;
  try {
    kept = SaveKeepingBackup(next.name, loadedFrom, loadedImage.bytes, next.bytes, SaveSteps(next),
                             [](OpenedFile& current) {
                               return ReadSettingsImage(FindFileNoCase(SettingsFileName), current).bytes;
                             });
  } catch (const FileError& e) {
    SaveFailed(next.name, e);
  }
  if (!kept.saved) RunError(101, next.name + " " + BackupNote(next.name, kept));
  loadedImage = std::move(next);
  // Said after the program has ended; the save itself went well.
  const std::string note = BackupNote(loadedImage.name, kept);
  if (!note.empty()) throw ProgramHalt{0, loadedImage.name + " " + note};
}
