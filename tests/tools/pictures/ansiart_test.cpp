// Panels and help texts as ANSI art: the sample's pictures go out and come
// back byte for byte; art drawn elsewhere comes in with its colours, and
// what would not fit or is not art is refused by place.
#include "tools/pictures/ansiart.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "store/files/filelayer.h"
#include "store/files/filelock.h"
#include "store/packedline.h"
#include "tests/tools/tooltest.h"
#include "tools/pictures/picturecommands.h"
#include "tools/pictures/sauce.h"
#include "tools/settingsimage.h"
#include "tools/toolerror.h"

namespace {

// Runs one command and returns its exit status. Standard output is dropped; the error text
// replaces what err held, so one string can serve several runs.
int RunCommand(const std::vector<std::string>& args, std::string* err = nullptr) {
  std::string out, errors;
  const int status = RunSettingsTool(args, out, errors);
  if (err) *err = errors;
  return status;
}

// The numbers of the sample's named panels or help pages.
std::vector<int> NamedEntries(bool helpPagesToo) {
  // Reading a file fills the shared panels and help pages that PanelAt and HelpPageAt return, so
  // they show the file read last.
  FileExtras extras;
  ReadSettingsFile(AsBytes(ReadBytesOf(SampleFilePath())), extras);
  std::vector<int> named;
  // Entries are numbered from 1. Those without a name are left out because export and import
  // refuse them.
  for (int n = 1; n <= 30; ++n)
    if (helpPagesToo ? !HelpPageAt(n)->name.Empty() : !PanelAt(n)->name.Empty()) named.push_back(n);
  return named;
}

// A panel for the reader's cases, and the cells of a row of art.
const ArtArea panelArea{"the panel", 32, 12, 0x17};

// Unpacks row r, counted from 0, into two bytes a cell: the character of column x at 2 * x and its
// attribute at 2 * x + 1. A row that does not exist gives zeros, not blanks, so a check on it
// fails without reading past the list.
std::vector<Byte> Row(const LineList& lines, size_t r, const ArtArea& area = panelArea) {
  std::vector<Byte> cells(2 * area.width, 0);
  if (r < lines.size()) UnpackCells(lines[r], cells.data(), area.width);
  return cells;
}

// One way of taking pictures out and in: which kind, in which encoding and in which order of
// characters.
struct RoundTrip {
  const char* kind;
  // False gives code page bytes with a SAUCE record at the end, true gives UTF-8 without one.
  bool utf8;
  const char* readingOrder = nullptr;  // export and import in reading order with this base
};

class ArtRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// Exports each named entry and imports the art again at once. Since the copy must equal the
// original after each step, one copy serves for all entries.
TEST_P(ArtRoundTrip, LeavesTheSettingsFileByteForByte) {
  const RoundTrip trip = GetParam();
  const bool help = std::string(trip.kind) == "help";
  const std::string original = ReadBytesOf(SampleFilePath());
  const std::vector<int> entries = NamedEntries(help);
  // Guards against an empty list, with which the loop below would pass without testing anything.
  ASSERT_GE(entries.size(), 10u);
  ScratchDir dir;
  const std::string copy = dir / "HEBREW.FIL";
  WriteBytesTo(copy, original);
  for (int n : entries) {
    SCOPED_TRACE(std::string(trip.kind) + " " + std::to_string(n));
    const std::string art = dir / "art";
    std::vector<std::string> exportArgs = {"export", copy, trip.kind, std::to_string(n), art};
    if (trip.utf8) exportArgs.push_back("--utf8");
    std::vector<std::string> importArgs = {"import", copy, trip.kind, std::to_string(n), art};
    if (trip.readingOrder) {
      // Both commands get the same base direction: art written in reading order would be laid out
      // wrongly if it were read back as screen order, or with another base.
      for (auto* args : {&exportArgs, &importArgs}) {
        args->push_back("--reading-order");
        args->push_back(trip.readingOrder);
      }
    }
    std::string err;
    ASSERT_EQ(RunCommand(exportArgs, &err), 0) << err;
    const ArtFile split = SplitArtFile(ReadBytesOf(art));
    // The record names the width and the font of code page art; the UTF-8 form goes out without
    // it.
    EXPECT_EQ(split.hasSauce, !trip.utf8);
    if (!trip.utf8) {
      // The record's width is that of the area: 76 columns for a help page, 32 for a panel.
      EXPECT_EQ(split.sauce.width, help ? 76 : 32);
    }
    ASSERT_EQ(RunCommand(importArgs, &err), 0) << err;
    // Ends the test at the first difference, as later entries would otherwise start from a changed
    // file.
    ASSERT_EQ(ReadBytesOf(copy), original);
  }
}

INSTANTIATE_TEST_SUITE_P(Sample, ArtRoundTrip,
                         ::testing::Values(RoundTrip{"panel", false}, RoundTrip{"panel", true},
                                           RoundTrip{"help", false}, RoundTrip{"help", true},
                                           RoundTrip{"panel", true, "auto"}, RoundTrip{"help", true, "auto"},
                                           RoundTrip{"help", true, "ltr"}, RoundTrip{"help", false, "auto"}),
                         [](const auto& info) {
                           // Puts all three settings into the name, for example
                           // helpUtf8ReadingOrderltr, so that no two names are equal; googletest
                           // takes letters and digits here.
                           return std::string(info.param.kind) + (info.param.utf8 ? "Utf8" : "Ans") +
                                  (info.param.readingOrder ? std::string("ReadingOrder") + info.param.readingOrder
                                                           : "");
                         });

// A row that no reading order with the base asked for lays out again as it
// stands is refused by number, and nothing is written.
TEST(ArtExport, RefusesARowWithNoReadingOrderForThatBase) {
  ScratchDir dir;
  const std::string copy = dir / "HEBREW.FIL";
  WriteBytesTo(copy, ReadBytesOf(SampleFilePath()));
  std::string err;
  // Panel 4 of the sample has such a row when the base is right to left; another sample may need
  // another panel here.
  EXPECT_EQ(RunCommand({"export", copy, "panel", "4", dir / "art", "--utf8", "--reading-order", "rtl"}, &err), 1);
  EXPECT_NE(err.find("has no reading order that lays it out again as it stands"), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(dir / "art"));
}

// Art typed in reading order, as a bidi-aware editor stores Hebrew, comes in
// laid out as the screen shows it, each colour staying with its characters.
TEST(ArtImport, InReadingOrderLaysOutEachRowWithItsColours) {
  // The typed text replaces panel 2, is checked cell by cell and is then exported again to see
  // that the order turns back.
  ScratchDir dir;
  const std::string copy = dir / "HEBREW.FIL";
  WriteBytesTo(copy, ReadBytesOf(SampleFilePath()));
  // "שלום 12 abc (א)" with the first word in bright yellow.
  WriteBytesTo(dir / "typed.txt", "\x1b[1;33mשלום\x1b[0m 12 abc (א)\n");
  std::string err;
  ASSERT_EQ(RunCommand({"import", copy, "panel", "2", dir / "typed.txt", "--reading-order", "rtl"}, &err), 0) << err;
  FileExtras extras;
  // Loads the saved file into the shared panels, so the checks see what was written to disk.
  ReadSettingsFile(AsBytes(ReadBytesOf(copy)), extras);
  const PanelDef& panel = *PanelAt(2);
  ASSERT_EQ(panel.lines.size(), 1u);
  std::vector<Byte> row(64);
  UnpackCells(panel.lines[0], row.data(), 32);
  // The high four bits of an attribute are the background, the low four the foreground: on
  // background 0x17 bright yellow gives 0x1E.
  const Byte bg = panel.background, yellow = Byte((bg & 0xF0) | 0x0E);
  // Right to left, at the right end: "(א) abc 12 םולש", the brackets mirrored.
  const std::string screen = "(\x80) abc 12 \x8D\x85\x8C\x99";
  // The text has 15 characters, so it starts at column 17 and the cells before it are blanks.
  const int start = 32 - static_cast<int>(screen.size());
  for (int i = 0; i < 32; ++i) {
    SCOPED_TRACE(i);
    // The cast matters for the Hebrew bytes above 0x7F, which are negative where char is signed.
    const Byte ch = i < start ? ' ' : static_cast<Byte>(screen[i - start]);
    EXPECT_EQ(row[2 * i], ch);
    // The first word typed has four letters and ends up in the last four cells, 28 to 31, so the
    // colour must have moved there with it.
    EXPECT_EQ(row[2 * i + 1], i >= 28 ? yellow : bg);
  }
  // Exported in reading order it reads as typed again.
  ASSERT_EQ(RunCommand({"export", copy, "panel", "2", dir / "back.txt", "--utf8", "--reading-order", "rtl"}, &err), 0)
      << err;
  const std::string back = ReadBytesOf(dir / "back.txt");
  EXPECT_NE(back.find("שלום"), std::string::npos) << back;
  // ESC[8l is what the export in screen order starts with to stop a terminal from reordering the
  // cells.
  EXPECT_EQ(back.find("\x1b[8l"), std::string::npos) << "reading order leaves the terminal's reordering on";
}

// Imports without --reading-order, so characters are taken as cells from left to right as they
// stand in the file: the Hebrew word keeps its typed order instead of being reversed.
TEST(ArtImport, TakesHandDrawnUtf8WithBoxesHebrewAndColours) {
  ScratchDir dir;
  const std::string copy = dir / "HEBREW.FIL";
  WriteBytesTo(copy, ReadBytesOf(SampleFilePath()));
  // Drawn in a text editor: box characters, Hebrew letters, one word in
  // bright yellow; the rest takes the panel's background.
  WriteBytesTo(dir / "hand.txt",
               "┌────────┐\n"
               "│ \x1b[1;33mשלום\x1b[0m   │\n"
               "└────────┘\n");
  std::string err;
  ASSERT_EQ(RunCommand({"import", copy, "panel", "2", dir / "hand.txt"}, &err), 0) << err;

  FileExtras extras;
  ReadSettingsFile(AsBytes(ReadBytesOf(copy)), extras);
  const PanelDef& panel = *PanelAt(2);
  // Three lines of art give three lines; the line break at the end does not start a fourth.
  ASSERT_EQ(panel.lines.size(), 3u);
  std::vector<Byte> row(64);
  UnpackCells(panel.lines[1], row.data(), 32);
  const Byte bg = panel.background;
  // Seven cells as character and attribute pairs: the box side, a blank, four letters and a blank.
  // ESC[0m brings back the panel's own attribute, not grey on black.
  const std::vector<Byte> expected = {0xB3, bg,
                                      ' ',  bg,
                                      0x99, Byte((bg & 0xF0) | 0x0E),
                                      0x8C, Byte((bg & 0xF0) | 0x0E),
                                      0x85, Byte((bg & 0xF0) | 0x0E),
                                      0x8D, Byte((bg & 0xF0) | 0x0E),
                                      ' ',  bg};
  // 14 bytes are the seven cells above; the rest of the row is not compared.
  EXPECT_EQ(std::vector<Byte>(row.begin(), row.begin() + 14), expected);
  UnpackCells(panel.lines[0], row.data(), 32);
  EXPECT_EQ(row[0], 0xDA);
  EXPECT_EQ(row[2], 0xC4);
  // The box is ten columns wide, so its right corner is at column 9, byte 18.
  EXPECT_EQ(row[18], 0xBF);
  EXPECT_EQ(row[20], ' ');  // the row ends; the rest of the panel is blank
  EXPECT_EQ(row[21], bg);
}

// Imports through a link and looks at both ends: the link must still be one, and the file behind
// it must have the new content and its old mode.
TEST(ArtImport, SavesAsTheEditorDoesKeepingModeAndLinks) {
  ScratchDir dir;
  const std::string real = dir / "real.fil", link = dir / "HEBREW.FIL";
  WriteBytesTo(real, ReadBytesOf(SampleFilePath()));
  std::filesystem::permissions(real, std::filesystem::perms(0640));
  std::filesystem::create_symlink(real, link);
  WriteBytesTo(dir / "art.txt", "new");
  std::string out, err;
  // The link is named here, not the file, so the save has to find out where the content belongs.
  ASSERT_EQ(RunSettingsTool({"import", link, "panel", "1", dir / "art.txt"}, out, err), 0) << err;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(std::filesystem::status(real).permissions(), std::filesystem::perms(0640));
  FileExtras extras;
  ReadSettingsFile(AsBytes(ReadBytesOf(real)), extras);
  ASSERT_EQ(PanelAt(1)->lines.size(), 1u);
  // The first letter of "new", read from the file behind the link.
  EXPECT_EQ(Row(PanelAt(1)->lines, 0)[0], 'n');
}

// Takes the lock the way the editor does and expects the import to fail without touching the file.
TEST(ArtImport, RefusesAFileTheEditorHolds) {
  ScratchDir dir;
  const std::string copy = dir / "HEBREW.FIL";
  const std::string original = ReadBytesOf(SampleFilePath());
  WriteBytesTo(copy, original);
  WriteBytesTo(dir / "art.txt", "new");
  int fd = -1;
  LockHolder holder;
  ASSERT_EQ(LockNamedFile(copy, fd, holder), LockResult::Taken);
  // Owns the descriptor from here on, so the lock lasts until the end of the test and is let go
  // even if a check fails. It comes after the assertion, when fd is known to be open.
  const FileHandle editor(fd);  // as a running drillset holds it
  std::string out, err;
  EXPECT_EQ(RunSettingsTool({"import", copy, "panel", "1", dir / "art.txt"}, out, err), 1);
  EXPECT_NE(err.find("in use by"), std::string::npos) << err;
  EXPECT_EQ(ReadBytesOf(copy), original);
}

// Each import that changes the file keeps the content before it beside it,
// named as drillset names its backup: one generation. A file with other hard
// links is updated in place, so its backup is a copy.
struct BackupCase {
  // Used as the test's name, so letters and digits.
  const char* name;
  const char* settings;
  const char* backup;
  // Gives the settings file a second name, other.fil, before the first import.
  bool hardLink;
};

class ArtImportBackup : public ::testing::TestWithParam<BackupCase> {};

// Two imports in a row: after the first the backup holds the original, after the second it holds
// the result of the first and the original is gone.
TEST_P(ArtImportBackup, KeepsThePreviousContentOneGeneration) {
  const BackupCase c = GetParam();
  ScratchDir dir;
  const std::string settings = dir / c.settings, backup = dir / c.backup;
  const std::string original = ReadBytesOf(SampleFilePath());
  WriteBytesTo(settings, original);
  // The complete content expected of the folder, so that a leftover temporary file or a second
  // backup fails the test.
  std::set<std::string> expected = {c.settings, c.backup, "first.txt", "second.txt"};
  if (c.hardLink) {
    std::filesystem::create_hard_link(settings, dir / "other.fil");
    expected.insert("other.fil");
  }
  WriteBytesTo(dir / "first.txt", "first");
  WriteBytesTo(dir / "second.txt", "second");
  std::string err;
  ASSERT_EQ(RunCommand({"import", settings, "panel", "1", dir / "first.txt"}, &err), 0) << err;
  EXPECT_EQ(err, "");
  // Kept for the check after the second import, when this content should have moved to the backup.
  const std::string first = ReadBytesOf(settings);
  // An import that changed nothing would make no backup, and the checks below would then fail for
  // the wrong reason.
  ASSERT_NE(first, original);
  EXPECT_EQ(ReadBytesOf(backup), original);

  ASSERT_EQ(RunCommand({"import", settings, "panel", "1", dir / "second.txt"}, &err), 0) << err;
  EXPECT_EQ(ReadBytesOf(backup), first);
  if (c.hardLink) {
    // Replacing the file by renaming a new one over it would leave this name with the old content.
    EXPECT_EQ(ReadBytesOf(dir / "other.fil"), ReadBytesOf(settings));
  }
  const std::vector<std::string> files = dir.Files();
  // Compared as sets, so the order in which the folder is listed does not matter.
  EXPECT_EQ(std::set<std::string>(files.begin(), files.end()), expected);
}

INSTANTIATE_TEST_SUITE_P(Import, ArtImportBackup,
                         ::testing::Values(BackupCase{"UpperCase", "HEBREW.FIL", "HEBREW.BAK", false},
                                           BackupCase{"LowerCase", "hebrew.fil", "hebrew.bak", false},
                                           BackupCase{"HardLinked", "HEBREW.FIL", "HEBREW.BAK", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Art that gives the lines as they were writes neither the file (its times
// stay) nor a backup.
TEST(ArtImport, ThatChangesNothingWritesNeitherTheFileNorABackup) {
  ScratchDir dir;
  const std::string copy = dir / "HEBREW.FIL";
  WriteBytesTo(copy, ReadBytesOf(SampleFilePath()));
  std::string err;
  // Art exported from the file itself is the surest way to get lines equal to those stored.
  ASSERT_EQ(RunCommand({"export", copy, "panel", "1", dir / "art.ans"}, &err), 0) << err;
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  // Puts the times far in the past, so that a write within the same second as the test's start
  // would still show.
  ASSERT_EQ(::utimensat(AT_FDCWD, copy.c_str(), old, 0), 0);
  struct stat before, after;
  // Taken after the times are set, because setting them changes ctime as well.
  ASSERT_EQ(::stat(copy.c_str(), &before), 0);
  ASSERT_EQ(RunCommand({"import", copy, "panel", "1", dir / "art.ans"}, &err), 0) << err;
  ASSERT_EQ(::stat(copy.c_str(), &after), 0);
  // A new inode would mean that the file was replaced by another with the same bytes.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  // A program can set mtime back but not ctime, so this also catches a write that restored the
  // times afterwards.
  EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
  EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
  EXPECT_FALSE(std::filesystem::exists(dir / "HEBREW.BAK"));
}

// A backup that cannot be written does not stop the import; a note says so.
TEST(ArtImport, SavesWhereTheBackupCannotBeWrittenAndSaysSo) {
  ScratchDir dir;
  const std::string copy = dir / "HEBREW.FIL";
  const std::string original = ReadBytesOf(SampleFilePath());
  WriteBytesTo(copy, original);
  // A folder at the backup's name cannot be replaced by a file, which makes the backup fail while
  // the settings file itself can be saved.
  std::filesystem::create_directory(dir / "HEBREW.BAK");
  WriteBytesTo(dir / "art.txt", "new");
  std::string err;
  ASSERT_EQ(RunCommand({"import", copy, "panel", "1", dir / "art.txt"}, &err), 0) << err;
  // Compared whole, so any further message would fail the test; the status above is 0 because the
  // import itself succeeded.
  EXPECT_EQ(err, "drillsettings: " + copy + " was saved, but its previous content could not be kept as " +
                     (dir / "HEBREW.BAK") + " (is a folder, not a file)\n");
  EXPECT_NE(ReadBytesOf(copy), original);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "HEBREW.BAK"));
}

// The output name "-" sends the art to standard output.
TEST(ArtExport, WritesUtf8ToStandardOutputForCat) {
  std::string out, err;
  ASSERT_EQ(RunSettingsTool({"export", SampleFilePath(), "panel", "1", "-", "--utf8"}, out, err), 0) << err;
  // Reordering off, then each row in its colours, ending them with the row.
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[8l\x1b[0;93;44m  PANEL PICTURES", 0), 0u) << out.substr(0, 40);
  EXPECT_NE(out.find("\x1b[0m\n"), std::string::npos);
  // The last four bytes are ESC[8h, which turns the terminal's reordering on again for whatever is
  // printed after the art.
  EXPECT_EQ(out.substr(out.size() - 4), "\x1b[8h");
}

// --- The reader on its own ---------------------------------------------------

struct Colouring {
  const char* name;
  // Holds one X, whose cell is looked at; sequences before it set its colours.
  const char* art;
  Byte attr;  // of the cell that holds X
};

class ArtColours : public ::testing::TestWithParam<Colouring> {};

// Reads a short piece of art, finds the X and compares its attribute with the one expected.
TEST_P(ArtColours, MapToThePcAttribute) {
  const std::string art = GetParam().art;
  const std::vector<PackedLine> lines = ReadAnsiArt(art, panelArea, {});
  ASSERT_FALSE(lines.empty());
  // The last row, because one case has a line break before its X.
  const std::vector<Byte> row = Row(lines, lines.size() - 1);
  size_t x = 0;
  while (x < 32 && row[2 * x] != 'X') ++x;
  // Without an X the search stops at 32, and the attribute would be read past the end of the row.
  ASSERT_LT(x, 32u);
  EXPECT_EQ(row[2 * x + 1], GetParam().attr);
}

// ANSI counts red as 1 and blue as 4, the PC the other way round, so 31;44 (red on blue) becomes
// foreground 4 on background 1, 0x14. Bold adds 8 to the foreground; blink and a bright background
// both set 0x80: 5;32;41 is 0x80 + 0x40 + 2 = 0xC2. A colour not given is taken from the area's
// 0x17, which is why 103 alone ends in 7.
INSTANTIATE_TEST_SUITE_P(
    Sgr, ArtColours,
    ::testing::Values(Colouring{"NoneIsTheBackground", "X", 0x17},
                      Colouring{"RedOnBlueSwapsRedAndBlue", "\x1b[0;31;44mX", 0x14},
                      Colouring{"BoldIsBright", "\x1b[1;36mX", 0x1B},
                      Colouring{"ResetDropsBold", "\x1b[1;36m\x1b[0;36mX", 0x13},
                      Colouring{"AixtermBright", "\x1b[93;40mX", 0x0E}, Colouring{"BlinkBit", "\x1b[5;32;41mX", 0xC2},
                      Colouring{"BrightBackgroundIsTheBlinkBit", "\x1b[103mX", 0xE7},
                      Colouring{"DefaultForegroundIsTheBackgroundAttributes", "\x1b[31m\x1b[39mX", 0x17},
                      Colouring{"ColoursCarryAcrossRows", "\x1b[35;42m\nX", 0x25}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArtReader, FollowsTheCursorAsATerminalWould) {
  // Counting from 0: ESC[5C leads to column 5 for A, the tab from 6 to 8 for B. ESC[3;2H counts
  // from 1 and means row 2, column 1, for C, after which the cursor is at column 2. ESC[A goes up
  // to row 1 for D at column 2, and ESC[2D goes from 3 back to 1 for E.
  const std::vector<PackedLine> lines = ReadAnsiArt("\x1b[5CA\tB\x1b[3;2HC\x1b[AD\x1b[2DE", panelArea, {});
  ASSERT_EQ(lines.size(), 3u);
  const std::vector<Byte> first = Row(lines, 0), second = Row(lines, 1), third = Row(lines, 2);
  EXPECT_EQ(first[2 * 5], 'A');
  EXPECT_EQ(first[2 * 8], 'B');  // the tab stop at column 9
  EXPECT_EQ(third[2 * 1], 'C');
  EXPECT_EQ(second[2 * 2], 'D');
  EXPECT_EQ(second[2 * 1], 'E');
}

// A record gives the width at which a row runs on into the next, as art files often leave out line
// breaks after full rows.
TEST(ArtReader, WrapsAtTheWidthItsSauceRecordNames) {
  SauceRecord sauce;
  // The same as the panel's width, so a wrapped row just fits.
  sauce.width = 32;
  const std::string full(32, 'x');
  // A full row and a line break is one row, as on a terminal; a run of 64
  // characters is two.
  EXPECT_EQ(ReadAnsiArt(full + "\r\n" + full + "\r\n" + EncodeSauce(sauce, 68), panelArea, {}).size(), 2u);
  // No line break here: the 33rd character starts the second row by itself.
  EXPECT_EQ(ReadAnsiArt(full + full + EncodeSauce(sauce, 64), panelArea, {}).size(), 2u);
  // Without the record nothing wraps.
  EXPECT_THROW(ReadAnsiArt(full + full, panelArea, {}), ToolError);
}

TEST(ArtReader, CropsOnlyWhenAskedAndDropsBlanksInTheBackgroundOutside) {
  // 13 rows, one more than the panel has.
  const std::string tall = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n";
  EXPECT_THROW(ReadAnsiArt(std::string(33, 'x'), panelArea, {}), ToolError);
  EXPECT_THROW(ReadAnsiArt(tall, panelArea, {}), ToolError);
  // The 13th row is dropped and the first twelve stay.
  EXPECT_EQ(ReadAnsiArt(tall, panelArea, {.crop = true}).size(), 12u);
  const std::vector<PackedLine> cropped = ReadAnsiArt(std::string(40, 'x'), panelArea, {.crop = true});
  // Cropping takes off the columns past the edge; the last one inside, 31, keeps its character.
  EXPECT_EQ(Row(cropped, 0)[2 * 31], 'x');
  // Blanks in the panel's background past its edge, and empty rows below
  // it, hold nothing; a blank in another background does.
  EXPECT_EQ(ReadAnsiArt(std::string(32, 'x') + "        \n" + std::string(12, '\n') + "\n", panelArea, {}).size(), 12u);
  // The blank is at column 33 in red, so dropping it would lose something that can be seen.
  EXPECT_THROW(ReadAnsiArt(std::string(32, 'x') + "\x1b[41m ", panelArea, {}), ToolError);
}

// Bytes go from the code page of the record's font to characters and from there to the settings'
// code page, so a byte is refused if its character is not in the second.
TEST(ArtReader, TakesCharactersThroughTheCodePageTheFileNames) {
  SauceRecord sauce;
  sauce.font = "IBM VGA";  // code page 437
  const std::string box = "\xC9\xCD\xBB";
  // Both code pages have the same box characters at these places, so the byte comes through
  // unchanged.
  EXPECT_EQ(Row(ReadAnsiArt(box + EncodeSauce(sauce, 3), panelArea, {}), 0)[0], 0xC9);
  // Ç of code page 437 has no place in 862, whose 0x80 is alef.
  try {
    ReadAnsiArt("ab\x80" + EncodeSauce(sauce, 3), panelArea, {});
    // Reached when nothing was thrown, which would mean that Ç had silently become a Hebrew
    // letter.
    FAIL() << "Ç was taken into code page 862";
  } catch (const ToolError& e) {
    EXPECT_NE(e.what.find("row 1, column 3"), std::string::npos) << e.what;
  }
  // In art two columns wide the third character starts the second row.
  sauce.width = 2;
  try {
    ReadAnsiArt("ab\x80" + EncodeSauce(sauce, 3), panelArea, {});
    FAIL() << "Ç was taken into code page 862";
  } catch (const ToolError& e) {
    EXPECT_NE(e.what.find("row 2, column 1"), std::string::npos) << e.what;
  }
  // With settings in code page 437 the same byte has its place and stays 0x80. The width is still
  // 2, so it is the first cell of the second row, index 1.
  EXPECT_EQ(Row(ReadAnsiArt("ab\x80" + EncodeSauce(sauce, 3), panelArea, {.codePage = 437}), 1)[0], 0x80);
  // Without a record the bytes are the settings' own.
  EXPECT_EQ(Row(ReadAnsiArt("\x80", panelArea, {}), 0)[0], 0x80);
}

// Writes a row of bytes that end a file, start a sequence or move the cursor, and checks that the
// art has none of them raw where they would act, yet reads back to the same line.
TEST(ArtWriter, CarriesControlBytesAViewerWouldObeyAsStandIns) {
  std::vector<Byte> cells;
  for (Byte b : {Byte(0x1A), Byte(0x1B), Byte('['), Byte(0x0D), Byte(0x0A), Byte(0x09), Byte('x')}) {
    cells.push_back(b);
    cells.push_back(0x1F);
  }
  PackedLine line;
  // As wide as the seven cells, in their own attribute, so the row is full and in one colour.
  const ArtArea area{"the panel", 7, 12, 0x1F};
  PackCells(cells.data(), 7, line);
  const std::string art = WriteAnsiArt({line}, area, {});
  const ArtFile split = SplitArtFile(art);
  // Looks at the content without the record, since the record has a 0x1A of its own in front of
  // it.
  EXPECT_EQ(split.content.find('\x1A'), std::string::npos);
  // The first line feed is the last byte, so the 0x0A in the row was not written as one.
  EXPECT_EQ(split.content.find('\n'), split.content.size() - 1);
  // The number is the byte's code, 0x1A = 26, and the character after the sequence takes up its
  // cell, so a viewer that ignores the sequence still shows the columns in line.
  EXPECT_NE(split.content.find("\x1b[26p>"), std::string::npos);
  const std::vector<PackedLine> back = ReadAnsiArt(art, area, {});
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0], line);
}

TEST(Sauce, RecordReadsBackWithAndWithoutComments) {
  SauceRecord sauce;
  sauce.title = "Panel pictures";
  sauce.date = "20261222";
  sauce.width = 76;
  sauce.rows = 2000;
  sauce.font = "IBM VGA 862";
  const std::string record = EncodeSauce(sauce, 5);
  // The extra byte is the end-of-file mark 0x1A that stands before the record.
  ASSERT_EQ(record.size(), 1 + SauceBytes);
  const std::string file = "hello" + record;
  ArtFile split = SplitArtFile(file);
  EXPECT_TRUE(split.hasSauce);
  EXPECT_EQ(split.content, "hello");
  EXPECT_EQ(split.sauce.title, "Panel pictures");
  EXPECT_EQ(split.sauce.width, 76);
  EXPECT_EQ(split.sauce.rows, 2000);
  EXPECT_EQ(split.sauce.font, "IBM VGA 862");
  EXPECT_EQ(CodePageOfFont(split.sauce.font), 862);
  // Comments stand between the mark and the record: the letters COMNT and then 64 bytes for each
  // line. The mark is written first here, so substr(1) drops the one the record came with.
  std::string withComment = "hello\x1A" + std::string("COMNT") + std::string(64, 'c') + record.substr(1);
  // The record is the last SauceBytes of the file and has its number of comment lines at offset
  // 104. It was encoded with none, so without this the block would not be known as comments.
  withComment[withComment.size() - SauceBytes + 104] = 1;  // one comment line
  split = SplitArtFile(withComment);
  EXPECT_EQ(split.content, "hello");
  // The comment block counts as part of the record; bytes left over after the mark would mean a
  // file that goes on past its end, which import refuses.
  EXPECT_TRUE(split.afterMark.empty());
}

// --- Bad input: refused with its place, nothing written -------------------------

struct BadArt {
  // Names the test and stands for the whole row in failure messages.
  const char* name;
  // OUT becomes a path in the scratch folder too; other words are passed as they are, so NOFILE
  // and nowhere.ans name files that are not there.
  std::vector<std::string> args;  // ART stands for the art file, FIL for the settings copy
  // A std::string, since some of the art has zero bytes in it.
  std::string art;
  // 1 for input that is refused, 2 for a wrong command line.
  int status;
  const char* message;
};

// A record for content of one byte, the "x" put before it below. Data type 1 is character art and
// 2 a bitmap.
std::string SauceOf(int dataType, const char* font) {
  SauceRecord sauce;
  sauce.dataType = dataType;
  sauce.font = font;
  return EncodeSauce(sauce, 1);
}

const std::string sauceBitmap = "x" + SauceOf(2, "IBM VGA");
const std::string sauceAmiga = "x" + SauceOf(1, "Amiga Topaz 1");
const std::string sauce850 = "x" + SauceOf(1, "IBM VGA 850");
// No line break at the end, so the 13th row is there because of its text.
const std::string tooTall = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13";
// The length is given because the bytes hold zeros, at which a plain literal would be cut. The
// 0x1A of the PNG signature is at offset 6, the offset the message must name.
const std::string pngStart = std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
// Seven bytes with the zero at offset 3; without the length it would be just "abc".
const std::string nul = std::string("abc\0def", 7);

// Found by googletest when it prints a parameter; without it the raw bytes of the struct would
// fill the output.
void PrintTo(const BadArt& bad, std::ostream* os) { *os << bad.name; }
void PrintTo(const Colouring& c, std::ostream* os) { *os << c.name; }

class BadArtInput : public ::testing::TestWithParam<BadArt> {};

// Runs one wrong command in a folder of its own and checks the status, the message and that the
// settings and the number of files are as before.
TEST_P(BadArtInput, IsRefusedWithItsPlaceAndNothingIsWritten) {
  const BadArt& bad = GetParam();
  ScratchDir dir;
  const std::string settings = dir / "HEBREW.FIL";
  const std::string original = ReadBytesOf(SampleFilePath());
  WriteBytesTo(settings, original);
  // Written for each row, also where the command takes no art, so the folder starts out the same.
  WriteBytesTo(dir / "in.ans", bad.art);
  std::vector<std::string> args;
  // Puts real paths in place of FIL, ART and OUT, which the table cannot know because the folder
  // is made for each test.
  for (const std::string& a : bad.args)
    args.push_back(a == "FIL" ? settings : a == "ART" ? dir / "in.ans" : a == "OUT" ? dir / "out" : a);
  const auto before = dir.Files();
  std::string err;
  EXPECT_EQ(RunCommand(args, &err), bad.status);
  EXPECT_NE(err.find(bad.message), std::string::npos) << err;
  EXPECT_EQ(ReadBytesOf(settings), original);
  // One file more would be an output, a backup or a temporary file left behind.
  EXPECT_EQ(dir.Files().size(), before.size());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, BadArtInput, ::testing::Values(
    BadArt{"UnknownPicture", {"render", "FIL", "screen", "menu", "OUT"}, "", 1, "unknown picture \"screen menu\""},
    BadArt{"PanelOutOfRange", {"render", "FIL", "panel", "31", "OUT"}, "", 1, "panel 31 does not exist"},
    BadArt{"PanelZero", {"export", "FIL", "panel", "0", "OUT"}, "", 1, "panel 0 does not exist"},
    BadArt{"HelpNotANumber", {"render", "FIL", "help", "x1", "OUT"}, "", 1, "help page \"x1\" is not a number"},
    BadArt{"HelpOutOfRange", {"import", "FIL", "help", "31", "ART"}, "x", 1, "help page 31 does not exist"},
    BadArt{"ListKindOutOfRange", {"render", "FIL", "screen", "list", "7", "OUT"}, "", 1, "list 7 does not exist"},
    BadArt{"HelpScreenPageBeyondTheText", {"render", "FIL", "screen", "help", "1", "2", "OUT"}, "", 1,
           "has 1 screen page, not 2"},
    BadArt{"UnnamedPanelRendered", {"render", "FIL", "panel", "13", "OUT"}, "", 1, "panel 13 has no name"},
    BadArt{"UnnamedPanelExported", {"export", "FIL", "panel", "20", "OUT"}, "", 1, "panel 20 has no name"},
    BadArt{"UnnamedHelpImported", {"import", "FIL", "help", "13", "ART"}, "x", 1, "help page 13 has no name"},
    BadArt{"UnknownKindOfArt", {"import", "FIL", "picture", "1", "ART"}, "x", 1, "unknown kind of art"},
    BadArt{"UnendedSequence", {"import", "FIL", "panel", "1", "ART"}, "ab\x1b[12", 1,
           "malformed ANSI sequence at byte offset 2: it does not end"},
    BadArt{"EscWithoutBracket", {"import", "FIL", "panel", "1", "ART"}, "abc\x1bx", 1,
           "malformed ANSI sequence at byte offset 3"},
    BadArt{"ControlByteInASequence", {"import", "FIL", "panel", "1", "ART"}, "\x1b[1;\n31m", 1,
           "malformed ANSI sequence at byte offset 0"},
    BadArt{"UnsupportedSequence", {"import", "FIL", "panel", "1", "ART"}, "x\x1b[2K", 1,
           "unsupported ANSI sequence ESC[2K at byte offset 1"},
    BadArt{"UnsupportedSgr", {"import", "FIL", "panel", "1", "ART"}, "\x1b[4mx", 1, "unsupported SGR parameter 4"},
    BadArt{"TrueColour", {"import", "FIL", "panel", "1", "ART"}, "\x1b[38;5;200mx", 1, "beyond the 16 of the PC"},
    BadArt{"StandInWithoutCharacter", {"import", "FIL", "panel", "1", "ART"}, "\x1b[26p\r\n", 1,
           "not followed by the character it stands for"},
    BadArt{"Empty", {"import", "FIL", "panel", "1", "ART"}, "", 1, "is empty"},
    BadArt{"Binary", {"import", "FIL", "panel", "1", "ART"}, nul, 1, "byte 0x00 at byte offset 3"},
    BadArt{"Png", {"import", "FIL", "panel", "1", "ART"}, pngStart, 1,
           "goes on after its end-of-file mark (0x1A) at byte offset 6"},
    BadArt{"SauceOfABitmap", {"import", "FIL", "panel", "1", "ART"}, sauceBitmap, 1,
           "not character art: its SAUCE record gives data type 2"},
    BadArt{"SauceOfAnAmigaFont", {"import", "FIL", "panel", "1", "ART"}, sauceAmiga, 1, "not a PC code page"},
    BadArt{"SauceOfAnotherCodePage", {"import", "FIL", "panel", "1", "ART"}, sauce850, 1, "of code page 850"},
    BadArt{"TooWide", {"import", "FIL", "panel", "1", "ART"}, "123456789012345678901234567890123", 1,
           "row 1, column 33: the art is wider than the panel (32 columns)"},
    BadArt{"TooTall", {"import", "FIL", "panel", "1", "ART"}, tooTall, 1,
           "row 13, column 1: the art is taller than the panel (12 rows)"},
    BadArt{"NotInTheCodePage", {"import", "FIL", "panel", "1", "ART"}, "ab\xC3\xA9", 1,
           "row 1, column 3: U+00E9 \"\xC3\xA9\" is not a character of code page 862"},
    BadArt{"BrokenUtf8", {"import", "FIL", "panel", "1", "ART", "--utf8"}, "ab\xFF", 1,
           "is not valid UTF-8 at byte offset 2"},
    BadArt{"Utf8ControlCharacter", {"import", "FIL", "panel", "1", "ART"}, "\xD7\x90\x07", 1,
           "control character U+0007 at byte offset 2"},
    BadArt{"MissingArtFile", {"import", "FIL", "panel", "1", "nowhere.ans"}, "", 1, "nowhere.ans: No such file"},
    BadArt{"MissingSettingsFile", {"export", "NOFILE", "panel", "1", "OUT"}, "", 1, "NOFILE: No such file"},
    BadArt{"MissingFont", {"render", "FIL", "panel", "1", "OUT", "--font", "nofont.hex"}, "", 1,
           "nofont.hex: No such file"},
    BadArt{"DamagedSettingsFile", {"export", "ART", "panel", "1", "OUT"}, "not settings", 1,
           "not a usable settings file"},
    BadArt{"ExportOverTheSettings", {"export", "FIL", "panel", "1", "FIL"}, "", 1, "is the settings file itself"},
    BadArt{"RenderOverTheSettings", {"render", "FIL", "panel", "1", "FIL"}, "", 1, "is the settings file itself"},
    BadArt{"ScaleTooLarge", {"render", "FIL", "screen", "main", "OUT", "--scale", "9"}, "", 2, "--scale takes 1..4"},
    BadArt{"OptionOfAnotherCommand", {"export", "FIL", "panel", "1", "OUT", "--crop"}, "", 2,
           "unknown option --crop for export"},
    BadArt{"MissingWords", {"import", "FIL", "panel", "1"}, "", 2, "import needs"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
