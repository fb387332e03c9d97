#include "store/settingsfile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

#include "store/files/filelayer.h"
#include "store/samplesettings.h"
#include "store/settingsbackup.h"
#include "store/settingslock.h"

const char* const SettingsFileName = "HEBREW.FIL";

// --- Checking the layout -----------------------------------------------------------
namespace {
[[noreturn]] void Damaged(const BlockFile& file, const std::string& what) {
  RunError(100, file.name + " is damaged: " + what);
}

std::uint64_t StoredOffset(const BlockFile& file, const Float48& f, const std::string& what) {
  std::uint64_t offset = 0;
  if (!Float48ToOffset(f, offset)) Damaged(file, "the position of " + what + " is not a valid byte offset");
  if (offset > file.bytes.size()) Damaged(file, "the position of " + what + " lies beyond the end of the file");
  return offset;
}

std::string SectionName(FileSection s) { return std::string("the ") + LayoutOf(s).name + " section"; }

// Where the header places the sections and the line area, checked against
// each other.
struct Placement {
  std::array<std::uint64_t, 7> sections{};  // [k]: section k, 1..6
  std::uint64_t lineArea = 0;
  std::uint64_t At(FileSection s) const { return sections[static_cast<size_t>(s)]; }
};

// Saving rewrites the header, the saved sections and the line area; nothing
// else that is stored may share their bytes, or the save would overwrite it.
// self: the section checked, if it is one.
void CheckNotOverwritten(const BlockFile& file, std::uint64_t start, std::uint64_t end, const FileSection* self,
                         const std::string& what, const Placement& at) {
  if (end > at.lineArea) Damaged(file, what + " reaches into the line area, so saving would overwrite it");
  if (start < SettingsHeaderBytes) Damaged(file, what + " and the header overlap, so saving would overwrite settings");
  for (const SectionLayout& other : sectionLayouts)
    if (other.saved && (self == nullptr || *self != other.section) && start < at.At(other.section) + other.bytes &&
        at.At(other.section) < end)
      Damaged(file, what + " and " + SectionName(other.section) + " overlap, so saving would overwrite settings");
}

Placement PlacementOf(const BlockFile& file, const SettingsHeader& header) {
  Placement at;
  at.lineArea = StoredOffset(file, header.LineAreaPos(), "the line area");
  if (at.lineArea < SettingsHeaderBytes) Damaged(file, "the line area starts inside the header");
  for (const SectionLayout& s : sectionLayouts)
    at.sections[static_cast<size_t>(s.section)] =
        StoredOffset(file, header.SectionPos(s.section), SectionName(s.section));
  for (const SectionLayout& s : sectionLayouts)
    CheckNotOverwritten(file, at.At(s.section), at.At(s.section) + s.bytes, &s.section, SectionName(s.section), at);
  return at;
}

void LoadMenuItems(const BlockFile& file, MenuDef& menu, int number, const Placement& at) {
  menu.items.clear();
  if (!Float48Present(menu.itemsPos)) return;
  const std::string what = "the item list of menu " + std::to_string(number);
  std::uint64_t cursor = StoredOffset(file, menu.itemsPos, what);
  menu.itemWidth = 0;
  if (menu.itemCount <= 0) return;
  CheckNotOverwritten(file, cursor, cursor + std::uint64_t{MenuItemBytes} * static_cast<std::uint64_t>(menu.itemCount),
                      nullptr, what, at);
  for (int j = 1; j <= menu.itemCount; ++j) {
    Byte entry[MenuItemBytes];
    ReadBytes(file, entry, MenuItemBytes, cursor);
    menu.items.push_back(DecodeMenuItem(entry));
    menu.itemWidth = std::max<std::int16_t>(menu.itemWidth, static_cast<std::int16_t>(menu.items.back().text.Length()));
  }
}

// The lines that can be read from the cursor, at most count: each its
// length byte and its bytes, in complete blocks (as ReadString reads them).
// offsets: where each line's length byte is, from the cursor on.
struct LineRun {
  std::vector<std::uint32_t> offsets;
  std::uint64_t bytes = 0;  // of the lines' text
};
LineRun ReadableLines(const BlockFile& file, std::uint64_t cursor, int count) {
  const std::uint64_t whole = file.bytes.size() / BlockSize * BlockSize;
  LineRun run;
  if (count <= 0 || cursor >= whole) return run;
  // Each line takes at least its length byte.
  run.offsets.reserve(static_cast<size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(count), whole - cursor)));
  const std::uint64_t first = cursor;
  for (int j = 1; j <= count && cursor < whole; ++j) {
    const Byte length = file.bytes[cursor];
    if (cursor + 1 + length > whole) break;
    run.offsets.push_back(static_cast<std::uint32_t>(cursor - first));
    run.bytes += length;
    cursor += 1 + length;
  }
  return run;
}

// A list with a position but a count of 0 or less stays empty. The lines are
// read one by one, so a count larger than the file can hold ends at its end.
// With `shared` (the file's bytes, kept), the list reads its lines where they
// are stored; otherwise it takes a copy.
void LoadLines(const BlockFile& file, const Float48& pos, std::int16_t count, const std::string& what, LineList& lines,
               const LineList::SharedBytes& shared) {
  lines.clear();
  if (!Float48Present(pos)) return;
  std::uint64_t cursor = StoredOffset(file, pos, what);
  LineRun run = ReadableLines(file, cursor, count);
  const size_t readable = run.offsets.size();
  if (shared) {
    const std::uint64_t first = cursor;
    if (readable > 0) cursor += run.offsets.back() + 1 + file.bytes[cursor + run.offsets.back()];
    lines = LineList::Stored(shared, first, std::move(run.offsets));
  } else {
    // Room for exactly the lines the file holds: the list never grows by steps.
    lines.reserve(readable, run.bytes);
    for (size_t j = 0; j < readable; ++j) {
      const Byte length = file.bytes[cursor];
      lines.push_back(std::string_view(reinterpret_cast<const char*>(file.bytes.data() + cursor + 1), length));
      cursor += 1 + length;
    }
  }
  // A count the file cannot hold ends at its end, as the next read there does.
  if (readable < static_cast<size_t>(std::max<int>(count, 0))) {
    Byte text[256];
    ReadString(file, text, 255, cursor);
  }
}

SettingsHeader Decode(const BlockFile& file, const LineList::SharedBytes& shared) {
  if (file.bytes.size() > LargestSettingsFile)
    Damaged(file, "the file is far larger than any settings file (" + std::to_string(file.bytes.size()) +
                      " bytes; the format describes at most " + std::to_string(LargestSettingsFile) + ")");
  const SettingsHeader header = ReadHeader(file);
  const Placement at = PlacementOf(file, header);
  for (const SectionLayout& s : sectionLayouts) ReadSection(file, at.At(s.section), s.section);

  for (int i = 0; i < MenuCount; ++i) LoadMenuItems(file, menus[i], i + 1, at);
  for (int i = 0; i < PanelCount; ++i)
    LoadLines(file, panels[i].linesPos, panels[i].lineCount, "the lines of panel " + std::to_string(i + 1),
              panels[i].lines, shared);
  for (int i = 0; i < HelpPageCount; ++i)
    LoadLines(file, helpPages[i].linesPos, helpPages[i].lineCount, "the lines of help page " + std::to_string(i + 1),
              helpPages[i].lines, shared);
  return header;
}
}  // namespace

SettingsHeader DecodeSettingsFile(const BlockFile& file) { return Decode(file, nullptr); }

void UpdateSettingsFile(BlockFile& file, const SettingsHeader& header) {
  const Placement at = PlacementOf(file, header);
  // The lines first: the panels and help pages store where they went.
  WriteLineArea(file, at.lineArea);
  for (const SectionLayout& s : sectionLayouts)
    if (s.saved) WriteSection(file, at.At(s.section), s.section);
  WriteHeader(file, header);
}

// --- The file on disk --------------------------------------------------------------
namespace {
// The bytes as loaded, which the save starts from, with the header read
// from them. The lines loaded read from these bytes until they are edited.
struct LoadedImage {
  std::shared_ptr<const BlockFile> file = std::make_shared<const BlockFile>();
  SettingsHeader header;
};
LoadedImage loaded;
OpenedFile loadedFrom;  // the file they came from, open until the save
// Read by PrepareSettings, not yet loaded.
bool prepared = false;
BlockFile preparedImage;
OpenedFile preparedFrom;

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
  if (e.err == ENOENT)
    RunError(code, std::string(SettingsFileName) + " was not found in the current folder" + SampleSettingsHint());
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
               (e.oldIntact    ? "; the old file is unchanged"
                : e.newInPlace ? "; it holds the new settings all the same, but is longer than it needs to be"
                               : "; it is now partly overwritten and may no longer load"));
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

// --- The update in place -----------------------------------------------------------
namespace {
// Where a panel's or a help page's list position and count lie in its record.
constexpr int PanelLinesPosAt = 1 + 31, HelpPageLinesPosAt = 1 + 31 + 31;
static_assert(PanelLinesPosAt + 6 + 2 + 4 == PanelBytes && HelpPageLinesPosAt + 6 + 2 + 4 == HelpPageBytes);

std::uint64_t WholeBlocksOf(std::uint64_t n) { return (n + BlockSize - 1) / BlockSize * BlockSize; }

// A stored list of lines: where its position is kept (in the image of its
// section) and the bytes it takes.
struct StoredList {
  int section;
  std::uint64_t field;  // from the start of the section
  std::uint64_t at, end;
};

// The lists as the image stores them, as a load reads them; false where one
// runs past the end (no image a save makes does).
bool FindStoredLists(const BlockFile& image, const Placement& at, std::vector<StoredList>& out) {
  auto add = [&](int k, std::uint64_t field) {
    const Byte* p = image.bytes.data() + at.sections[static_cast<size_t>(k)] + field;
    Float48 pos;
    std::memcpy(pos.raw.data(), p, 6);
    const auto count = static_cast<std::int16_t>(p[6] | (p[7] << 8));
    std::uint64_t cursor = 0;
    if (!Float48Present(pos) || !Float48ToOffset(pos, cursor) || count <= 0) return true;
    const std::uint64_t start = cursor;
    for (int j = 0; j < count; ++j) {
      if (cursor >= image.bytes.size()) return false;
      cursor += 1 + std::uint64_t{image.bytes[cursor]};
    }
    if (cursor > image.bytes.size()) return false;
    out.push_back({k, field, start, cursor});
    return true;
  };
  for (int i = 0; i < PanelCount; ++i)
    if (!add(5, std::uint64_t{PanelBytes} * i + PanelLinesPosAt)) return false;
  for (int i = 0; i < HelpPageCount; ++i)
    if (!add(6, std::uint64_t{HelpPageBytes} * i + HelpPageLinesPosAt)) return false;
  return true;
}

// The staged form of the save (see StagedUpdate): a header of its own points
// at copies of sections 2..6 beyond both ends of the file, followed by the
// lists from the first one that differs from the old file on; the lists
// before it, the menus and their items are read where they are, alike in the
// old file and the new. So the file reads as the new settings from the one
// write of that header on, and the new content can then go to its own place
// unseen. The layout stays one of the format's: every section and item list
// before the line area, whole blocks, a list's lines one after another.
bool StageTheSave(const BlockFile& image, const std::vector<Byte>& old, const Placement& at, StagedUpdate& staged) {
  std::vector<StoredList> lists;
  if (!FindStoredLists(image, at, lists)) return false;
  std::uint64_t lineEnd = at.lineArea;
  for (const StoredList& l : lists) lineEnd = std::max(lineEnd, l.end);

  // The first byte of the lines that the old file does not hold as they are.
  const std::uint64_t alike = std::min<std::uint64_t>(lineEnd, old.size());
  std::uint64_t differs = at.lineArea;
  constexpr std::uint64_t Chunk = 4096;
  while (differs < alike) {
    const std::uint64_t n = std::min(Chunk, alike - differs);
    if (std::memcmp(image.bytes.data() + differs, old.data() + differs, static_cast<size_t>(n)) != 0) break;
    differs += n;
  }
  while (differs < alike && image.bytes[differs] == old[differs]) ++differs;
  std::uint64_t copyFrom = WholeBlocksOf(lineEnd);
  for (const StoredList& l : lists)
    if (l.end > differs) copyFrom = std::min(copyFrom, l.at);
  const std::uint64_t copyTo = WholeBlocksOf(lineEnd);

  // Sections 2..6 one after another, then zeros up to the copied lines, which
  // keep their place within a block, so the file ends on a whole block.
  const std::uint64_t stagedAt = WholeBlocksOf(std::max<std::uint64_t>(old.size(), image.bytes.size()));
  std::vector<Byte> head;
  std::array<std::uint64_t, 7> sectionAt{};
  for (int k = 2; k <= 6; ++k) {
    sectionAt[k] = head.size();
    const std::uint64_t from = at.sections[static_cast<size_t>(k)];
    head.insert(head.end(), image.bytes.begin() + static_cast<std::ptrdiff_t>(from),
                image.bytes.begin() + static_cast<std::ptrdiff_t>(from + LayoutOf(static_cast<FileSection>(k)).bytes));
  }
  while ((stagedAt + head.size()) % BlockSize != copyFrom % BlockSize) head.push_back(0);
  const std::uint64_t copyAt = stagedAt + head.size();
  if (copyAt + (copyTo - copyFrom) > LargestSettingsFile) return false;  // it would no longer load
  for (const StoredList& l : lists)
    if (l.end > differs)
      std::memcpy(head.data() + sectionAt[l.section] + l.field, Float48FromWhole(l.at - copyFrom + copyAt).raw.data(),
                  6);

  std::vector<Byte> header(image.bytes.begin(), image.bytes.begin() + SettingsHeaderBytes);
  for (int k = 2; k <= 6; ++k)
    std::memcpy(header.data() + 6 * k, Float48FromWhole(stagedAt + sectionAt[k]).raw.data(), 6);
  std::memcpy(header.data() + 6 * (SettingsHeaderWords - 1), Float48FromWhole(copyAt).raw.data(), 6);

  // Read in place: everything up to the first copied list but the header and
  // the sections that have copies.
  std::vector<FileRegion> copied = {{0, SettingsHeaderBytes}};
  for (int k = 2; k <= 6; ++k)
    copied.push_back(
        {at.sections[static_cast<size_t>(k)], static_cast<std::uint64_t>(LayoutOf(static_cast<FileSection>(k)).bytes)});
  std::sort(copied.begin(), copied.end(), [](const FileRegion& a, const FileRegion& b) { return a.at < b.at; });
  const std::uint64_t readUpTo = std::min(copyFrom, lineEnd);
  std::uint64_t from = 0;
  for (const FileRegion& c : copied) {
    if (std::min(c.at, readUpTo) > from) staged.shared.push_back({from, std::min(c.at, readUpTo) - from});
    from = std::max(from, c.at + c.size);
  }
  if (readUpTo > from) staged.shared.push_back({from, readUpTo - from});

  staged.pointers = std::move(header);
  staged.at = stagedAt;
  staged.copy = std::move(head);
  staged.copyFrom = {copyFrom, copyTo - copyFrom};
  return true;
}
}  // namespace

// Staged; where it cannot be (the copy would make the file larger than a
// load takes), the sections that stand alone, then the line area together
// with the two sections that point into it, then the header.
InPlaceSteps SaveSteps(const BlockFile& image, const SettingsHeader& header) {
  const Placement at = PlacementOf(image, header);
  auto section = [&at](FileSection s) { return FileRegion{at.At(s), static_cast<std::uint64_t>(LayoutOf(s).bytes)}; };
  InPlaceSteps steps;
  steps.order = {
      {section(FileSection::Colours), section(FileSection::KeyboardSet), section(FileSection::Prompts)},
      {{at.lineArea, image.bytes.size() - at.lineArea}, section(FileSection::Panels), section(FileSection::HelpPages)},
      {{0, SettingsHeaderBytes}}};
  steps.stage = [&image, at](const std::vector<Byte>& old, StagedUpdate& staged) {
    return StageTheSave(image, old, at, staged);
  };
  return steps;
}

void LoadSettingsFromImage(BlockFile image) {
  loadedFrom = {};
  loaded = {};
  auto file = std::make_shared<const BlockFile>(std::move(image));
  const SettingsHeader header = Decode(*file, LineList::SharedBytes(file, &file->bytes));
  loaded = {std::move(file), header};
}

BlockFile SaveSettingsToImage() {
  BlockFile next = *loaded.file;
  UpdateSettingsFile(next, loaded.header);
  return next;
}

const BlockFile& LoadedSettings() { return *loaded.file; }
const OpenedFile& LoadedSettingsFile() { return loadedFrom; }

void TakeEditableSettings(const BlockFile& image) {
  const std::array<MenuDef, MenuCount> loadedMenus = menus;
  DecodeSettingsFile(image);
  menus = loadedMenus;
}

bool SettingsChanged() { return loaded.file && SaveSettingsToImage().bytes != loaded.file->bytes; }

void PrepareSettings() {
  prepared = false;
  // The name found once, so that the file locked is the file read.
  const std::string name = FindFileNoCase(SettingsFileName);
  LockSettingsFile(name);
  preparedFrom = {};
  preparedImage = ReadSettingsImage(name, preparedFrom);
  prepared = true;
}

void LoadSettings() {
  if (!prepared) PrepareSettings();
  prepared = false;
  OpenedFile opened = std::move(preparedFrom);
  LoadSettingsFromImage(std::move(preparedImage));
  loadedFrom = std::move(opened);
}

void SaveSettings() {
  // Without a load in this run, the save starts from the file as it is, in
  // the layout its header gives.
  if (!loadedFrom.handle.IsOpen()) {
    loaded.file = std::make_shared<const BlockFile>(ReadSettingsImage(FindFileNoCase(SettingsFileName), loadedFrom));
    loaded.header = ReadHeader(*loaded.file);
  }
  BlockFile next = SaveSettingsToImage();
  // A save that would give the bytes loaded writes nothing: the file keeps
  // its times too. (A file whose layout a save changes, its lines placed
  // otherwise, say, is written once even unedited; from then on it stays.)
  if (next.bytes == loaded.file->bytes) return;

  KeptBackup kept;
  try {
    kept = SaveKeepingBackup(
        next.name, loadedFrom, loaded.file->bytes, next.bytes, SaveSteps(next, loaded.header),
        [](OpenedFile& current) { return ReadSettingsImage(FindFileNoCase(SettingsFileName), current).bytes; });
  } catch (const FileError& e) {
    SaveFailed(next.name, e);
  }
  if (!kept.saved) RunError(101, next.name + " " + BackupNote(next.name, kept));
  loaded.file = std::make_shared<const BlockFile>(std::move(next));
  // Said after the program has ended; the save itself went well.
  const std::string note = BackupNote(loaded.file->name, kept);
  if (!note.empty()) throw ProgramHalt{0, loaded.file->name + " " + note};
}
