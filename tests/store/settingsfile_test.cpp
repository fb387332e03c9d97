#include "store/settingsfile.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <set>

#include <gtest/gtest.h>

#include "store/files/filelayer.h"
#include "store/files/filelock.h"
#include "store/settingslock.h"
#include "tests/support/hebrewfile.h"
#include "tests/support/testkit.h"

namespace {
namespace fs = std::filesystem;

struct Outcome {
  int code = -1;  // -1: ended normally
  std::string report;
};

Outcome Try(const std::function<void()>& body) {
  try {
    body();
  } catch (const ProgramHalt& halt) {
    return {halt.code, halt.report};
  }
  return {};
}

// Runs body in a child process (so limits and user changes stay there) and
// returns its exit code: the run-time error number, or 200 when body ended
// normally. As root the child drops to an ordinary user, because root is
// not held back by file permissions.
int InChild(const std::function<void()>& body, bool unprivileged) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (unprivileged && ::geteuid() == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
    }
    const Outcome o = Try(body);
    ::_exit(o.code < 0 ? 200 : o.code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

std::set<std::string> FolderEntries() {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(".")) names.insert(e.path().filename().string());
  return names;
}

std::vector<Byte> Slice(const std::vector<Byte>& v, std::uint64_t at, std::uint64_t n) {
  return std::vector<Byte>(v.begin() + static_cast<std::ptrdiff_t>(at),
                           v.begin() + static_cast<std::ptrdiff_t>(at + n));
}

std::vector<Byte> StoredLines(std::initializer_list<const std::vector<std::string>*> lists) {
  std::vector<Byte> out;
  for (const auto* list : lists)
    for (const std::string& s : *list) {
      out.push_back(static_cast<Byte>(s.size()));
      out.insert(out.end(), s.begin(), s.end());
    }
  return out;
}

std::uint64_t StoredPos(const std::vector<Byte>& v, std::uint64_t at) {
  Float48 f;
  for (int i = 0; i < 6; ++i) f.raw[i] = v[at + i];
  std::uint64_t offset = 0;
  EXPECT_TRUE(Float48ToOffset(f, offset));
  return offset;
}

// Every test runs in a fresh scratch folder as its current directory.
class SettingsFileTest : public ::testing::Test {
 protected:
  fs::path oldCwd;
  fs::path dir;
  void SetUp() override {
    ClearSettings();
    oldCwd = fs::current_path();
    char name[] = "/tmp/drill-store-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir = name;
    fs::current_path(dir);
  }
  void TearDown() override {
    ReleaseSettingsLock();
    SetFileWriter(nullptr);
    fs::current_path(oldCwd);
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir);
    ClearSettings();
  }
};

// --- Block layer ------------------------------------------------------------------

BlockFile Counting(size_t size) {
  BlockFile f{"HEBREW.FIL", std::vector<Byte>(size)};
  for (size_t i = 0; i < size; ++i) f.bytes[i] = static_cast<Byte>(i * 7 + 3);
  return f;
}

TEST(BlockLayer, ReadWithinOneBlockAndAcrossMany) {
  const BlockFile f = Counting(22 * 128);
  Byte small[10];
  std::uint64_t at = 5;
  ReadBytes(f, small, 10, at);
  EXPECT_EQ(at, 15u);
  EXPECT_EQ(std::vector<Byte>(small, small + 10), Slice(f.bytes, 5, 10));

  // The prompts section at 300: part of block 2, blocks 3..20 whole, 56 bytes of block 21.
  std::vector<Byte> section(2444);
  at = 300;
  ReadBytes(f, section.data(), 2444, at);
  EXPECT_EQ(at, 2744u);
  EXPECT_EQ(section, Slice(f.bytes, 300, 2444));

  // The last byte of the last complete block is readable.
  at = 22 * 128 - 1;
  ReadBytes(f, small, 1, at);
  EXPECT_EQ(small[0], f.bytes.back());
}

TEST(BlockLayer, ReadOfMissingOrIncompleteBlockIsError100) {
  std::vector<Byte> buffer(2444);
  struct Case {
    const char* what;
    size_t fileSize;
    std::uint64_t at;
    int count;
  };
  const std::vector<Case> cases = {
      {"block 21 missing", 21 * 128, 300, 2444},
      {"block 21 incomplete", 2750, 300, 2444},  // the bytes exist, the block does not
      {"starts at the end", 256, 256, 1},
      {"starts far beyond", 256, std::uint64_t{1} << 40, 1},
      {"empty file", 0, 0, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BlockFile f = Counting(c.fileSize);
    std::uint64_t at = c.at;
    const Outcome o = Try([&] { ReadBytes(f, buffer.data(), c.count, at); });
    EXPECT_EQ(o.code, 100);
    EXPECT_NE(o.report.find("HEBREW.FIL"), std::string::npos) << o.report;
  }
}

TEST(BlockLayer, ReadStringTakesLengthAndText) {
  BlockFile f = Counting(256);
  f.bytes[10] = 3;
  Byte s[256];
  std::uint64_t at = 10;
  ReadString(f, s, 255, at);
  EXPECT_EQ(at, 14u);
  EXPECT_EQ(std::vector<Byte>(s, s + 4), Slice(f.bytes, 10, 4));

  // A length above the capacity reads as the capacity; the cursor passes the stored string.
  f.bytes[20] = 50;
  at = 20;
  s[11] = 0xEE;
  ReadString(f, s, 10, at);
  EXPECT_EQ(s[0], 10);
  EXPECT_EQ(std::vector<Byte>(s + 1, s + 11), Slice(f.bytes, 21, 10));
  EXPECT_EQ(s[11], 0xEE);
  EXPECT_EQ(at, 71u);
}

TEST(BlockLayer, WriteKeepsTheRestOfItsBlocks) {
  BlockFile f = Counting(384);
  const std::vector<Byte> before = f.bytes;
  const std::vector<Byte> data(200, 0xEE);
  std::uint64_t at = 140;
  WriteBytes(f, data.data(), 200, at);
  EXPECT_EQ(at, 340u);
  ASSERT_EQ(f.bytes.size(), 384u);
  for (size_t i = 0; i < 384; ++i) ASSERT_EQ(f.bytes[i], i >= 140 && i < 340 ? 0xEE : before[i]) << "at " << i;
}

TEST(BlockLayer, WritePastTheEndGrowsByZeroFilledBlocks) {
  struct Case {
    const char* what;
    size_t fileSize;
    std::uint64_t at;
    int count;
    size_t newSize;
    size_t keptUpTo;  // old bytes kept below this offset
  };
  const std::vector<Case> cases = {
      {"runs over the end", 256, 250, 10, 384, 250},
      {"starts past the end", 256, 1000, 5, 1024, 256},
      {"many blocks past the end", 128, 100, 1000, 1152, 100},
      {"into an incomplete last block", 300, 260, 1, 384, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BlockFile f = Counting(c.fileSize);
    const std::vector<Byte> before = f.bytes;
    const std::vector<Byte> data(static_cast<size_t>(c.count), 0xEE);
    std::uint64_t at = c.at;
    WriteBytes(f, data.data(), c.count, at);
    ASSERT_EQ(f.bytes.size(), c.newSize);
    for (size_t i = 0; i < c.newSize; ++i) {
      const Byte expected = i >= c.at && i < c.at + c.count ? 0xEE : i < c.keptUpTo ? before[i] : 0;
      ASSERT_EQ(f.bytes[i], expected) << "at " << i;
    }
  }
}

// A write may not make a file larger than the load accepts: a save that did
// could never be loaded again. It is refused before the bytes grow.
TEST(BlockLayer, WritePastTheLargestSettingsFileIsError101) {
  BlockFile f = Counting(256);
  const std::vector<Byte> before = f.bytes;
  const Byte data[2] = {1, 2};
  for (const std::uint64_t start : {LargestSettingsFile - 1, LargestSettingsFile, std::uint64_t{1} << 40}) {
    std::uint64_t at = start;
    const Outcome o = Try([&] { WriteBytes(f, data, 2, at); });
    EXPECT_EQ(o.code, 101) << start;
    EXPECT_NE(o.report.find("largest possible settings file (531490304 bytes)"), std::string::npos) << o.report;
    EXPECT_EQ(f.bytes, before);
  }
}

// --- Loading --------------------------------------------------------------------

TEST_F(SettingsFileTest, LoadFillsTheRecordsFromTheirOffsets) {
  SampleHebrewFile().Write();
  LoadSettings();

  const MenuDef& main = menus[3];
  EXPECT_EQ(main.name.Text(), "Main");
  EXPECT_EQ(main.title.Text(), "Main Menu");
  ASSERT_EQ(main.items.size(), 3u);
  EXPECT_EQ(main.items[0].text.Text(), "Panels");
  EXPECT_EQ(main.items[0].page, 1);
  EXPECT_EQ(main.items[1].text.Text(), "Help pages");
  EXPECT_EQ(main.items[2].text.Length(), 40);
  EXPECT_EQ(main.items[2].page, 77);
  EXPECT_EQ(main.itemWidth, 40);
  ASSERT_EQ(menus[4].items.size(), 2u);
  EXPECT_EQ(menus[4].items[1].text.Text(), "Keys");
  EXPECT_EQ(menus[4].itemWidth, 4);
  EXPECT_TRUE(menus[0].items.empty());

  EXPECT_EQ(colours[0].name.Text(), "Normal text");
  EXPECT_EQ(colours[0].attr, 0x1E);
  EXPECT_EQ(colours[29].attr, 0x4F);
  EXPECT_EQ(colours[1].name.Length(), 30);  // stored length 0xA5

  EXPECT_EQ(keyboardSet.normalLabel.Text(), "English");
  EXPECT_EQ(keyboardSet.alternateLabel.Text(), "Hebrew");
  EXPECT_EQ(keyboardSet.defaultNormal, 1);
  EXPECT_EQ(keyboardSet.defaultAlternate, 9);
  const KeyboardDef& k = keyboardSet.keyboards[1];
  EXPECT_EQ(k.name.Text(), "Hebrew phonetic");
  EXPECT_EQ(k.shortName.Text(), "HEB");
  EXPECT_EQ(k.kind, 2);
  EXPECT_EQ(k.charMap['a'], 0x80);
  EXPECT_EQ(k.spare, 0x77);
  EXPECT_EQ(k.leftToRight, 0);

  EXPECT_EQ(prompts.countA, 2);
  EXPECT_EQ(prompts.countB, 1);
  EXPECT_EQ(prompts.pairs[0].lineA.Text(), "First prompt");
  EXPECT_EQ(prompts.pairs[0].lineB.Text(), "Other list");
  EXPECT_EQ(prompts.pairs[1].lineA.Text(), "Second prompt");

  EXPECT_EQ(panels[1].name.Text(), "Clock");
  EXPECT_EQ(panels[1].background, 0x17);
  EXPECT_EQ(panels[1].lines, SamplePanel2Lines());
  EXPECT_EQ(helpPages[0].title.Text(), "General help");
  EXPECT_EQ(helpPages[0].lines, SampleHelp1Lines());
  EXPECT_EQ(helpPages[2].lines, SampleHelp3Lines());
  for (int i : {0, 2, 29}) EXPECT_TRUE(panels[i].lines.empty()) << i;
  EXPECT_TRUE(helpPages[1].lines.empty());
}

TEST_F(SettingsFileTest, FileIsFoundRegardlessOfCaseAndSavedUnderItsName) {
  SampleHebrewFile().Write("hebrew.fil");
  LoadSettings();
  EXPECT_EQ(colours[0].name.Text(), "Normal text");
  colours[0].attr = 0x70;
  SaveSettings();
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"hebrew.bak", "hebrew.fil"}));
  EXPECT_EQ(ReadFileImage("hebrew.fil")[HebrewFile::ColourAt(1) + 31], 0x70);
  EXPECT_EQ(ReadFileImage("hebrew.bak"), SampleHebrewFile().bytes);
}

// --- Saving ---------------------------------------------------------------------

// What a save writes is laid out the same with or without edits; a save
// without edits writes nothing at all (see below).
TEST_F(SettingsFileTest, SaveWithoutEditKeepsSectionsAndRewritesTheLineArea) {
  const HebrewFile sample = SampleHebrewFile();
  sample.Write();
  const std::vector<Byte>& old = sample.bytes;
  LoadSettings();
  const std::vector<Byte> now = SaveSettingsToImage().bytes;

  ASSERT_EQ(now.size(), old.size());
  EXPECT_EQ(Slice(now, 0, 48), Slice(old, 0, 48));
  EXPECT_EQ(Slice(now, HebrewFile::ColoursAt, 960), Slice(old, HebrewFile::ColoursAt, 960));
  EXPECT_EQ(Slice(now, HebrewFile::KeyboardsAt, 916), Slice(old, HebrewFile::KeyboardsAt, 916));
  EXPECT_EQ(Slice(now, HebrewFile::PromptsAt, 2444), Slice(old, HebrewFile::PromptsAt, 2444));
  // Menus and their items are never written; the unused bytes between stay.
  EXPECT_EQ(Slice(now, 48, 300 - 48), Slice(old, 48, 300 - 48));
  EXPECT_EQ(Slice(now, HebrewFile::MenusAt, 1520), Slice(old, HebrewFile::MenusAt, 1520));
  EXPECT_EQ(Slice(now, HebrewFile::Menu4ItemsAt, 215), Slice(old, HebrewFile::Menu4ItemsAt, 215));

  // Panel lines first, then help pages in index order, from the line area's start.
  const std::vector<Byte> lines = StoredLines({&SamplePanel2Lines(), &SampleHelp1Lines(), &SampleHelp3Lines()});
  const std::uint64_t area = HebrewFile::LineAreaAt;
  EXPECT_EQ(Slice(now, area, lines.size()), lines);
  // The old tail after the new end of the line area stays as it was.
  const std::uint64_t end = area + lines.size();
  EXPECT_EQ(Slice(now, end, old.size() - end), Slice(old, end, old.size() - end));

  // New positions; list heads zero; the rest of each record as it was.
  const std::uint64_t p2 = HebrewFile::PanelAt(2), h1 = HebrewFile::HelpPageAt(1), h3 = HebrewFile::HelpPageAt(3);
  EXPECT_EQ(StoredPos(now, p2 + 32), area);
  EXPECT_EQ(StoredPos(now, h1 + 63), area + 12);
  EXPECT_EQ(StoredPos(now, h3 + 63), area + 12 + 269);
  EXPECT_EQ(StoredPos(now, HebrewFile::PanelAt(1) + 32), 0u);
  EXPECT_EQ(StoredPos(now, HebrewFile::HelpPageAt(30) + 63), 0u);
  for (int i = 1; i <= 30; ++i) {
    EXPECT_EQ(Slice(now, HebrewFile::PanelAt(i) + 40, 4), std::vector<Byte>(4, 0)) << "panel " << i;
    EXPECT_EQ(Slice(now, HebrewFile::PanelAt(i), 32), Slice(old, HebrewFile::PanelAt(i), 32)) << "panel " << i;
    EXPECT_EQ(Slice(now, HebrewFile::HelpPageAt(i) + 71, 4), std::vector<Byte>(4, 0)) << "help " << i;
    EXPECT_EQ(Slice(now, HebrewFile::HelpPageAt(i), 63), Slice(old, HebrewFile::HelpPageAt(i), 63)) << "help " << i;
  }

  // And it loads back to the same lists.
  ClearSettings();
  LoadSettingsFromImage(BlockFile{"HEBREW.FIL", now});
  EXPECT_EQ(panels[1].lines, SamplePanel2Lines());
  EXPECT_EQ(helpPages[0].lines, SampleHelp1Lines());
  EXPECT_EQ(helpPages[2].lines, SampleHelp3Lines());
}

TEST_F(SettingsFileTest, GrowingLineAreaExtendsTheFileWithZeros) {
  SampleHebrewFile().Write();
  LoadSettings();
  std::vector<std::string> added;
  for (int i = 0; i < 40; ++i) added.push_back(std::string(100, static_cast<char>('A' + i % 26)));
  helpPages[1].lines = added;
  helpPages[1].lineCount = 40;
  helpPages[1].name.Set("Grown");
  SaveSettings();

  const std::vector<Byte> now = ReadFileImage("HEBREW.FIL");
  const std::uint64_t end = HebrewFile::LineAreaAt + 12 + 269 + 40 * 101 + 11;
  EXPECT_EQ(now.size(), (end + 127) / 128 * 128);
  EXPECT_EQ(Slice(now, end, now.size() - end), std::vector<Byte>(now.size() - end, 0));

  ClearSettings();
  LoadSettings();
  EXPECT_EQ(helpPages[1].lines, added);
  EXPECT_EQ(helpPages[1].name.Text(), "Grown");
  EXPECT_EQ(helpPages[2].lines, SampleHelp3Lines());
}

TEST_F(SettingsFileTest, ShrinkingLineAreaKeepsTheOldTail) {
  const HebrewFile sample = SampleHebrewFile();
  sample.Write();
  LoadSettings();
  panels[1].lines.clear();
  helpPages[0].lines.clear();
  helpPages[2].lines = {"x"};
  SaveSettings();

  const std::vector<Byte> now = ReadFileImage("HEBREW.FIL");
  ASSERT_EQ(now.size(), sample.bytes.size());
  const std::uint64_t area = HebrewFile::LineAreaAt;
  EXPECT_EQ(Slice(now, area, 2), (std::vector<Byte>{1, 'x'}));
  EXPECT_EQ(Slice(now, area + 2, now.size() - area - 2), Slice(sample.bytes, area + 2, now.size() - area - 2));
  EXPECT_EQ(StoredPos(now, HebrewFile::PanelAt(2) + 32), 0u);
  EXPECT_EQ(StoredPos(now, HebrewFile::HelpPageAt(1) + 63), 0u);
  EXPECT_EQ(StoredPos(now, HebrewFile::HelpPageAt(3) + 63), area);

  ClearSettings();
  LoadSettings();
  EXPECT_TRUE(panels[1].lines.empty());
  EXPECT_TRUE(helpPages[0].lines.empty());
  EXPECT_EQ(helpPages[2].lines, std::vector<std::string>{"x"});
}

// The stored count is what a later load reads, so it follows the list.
TEST_F(SettingsFileTest, SavedCountMatchesTheLines) {
  SampleHebrewFile().Write();
  LoadSettings();
  panels[1].lines.push_back("third");
  SaveSettings();
  const std::vector<Byte> now = ReadFileImage("HEBREW.FIL");
  EXPECT_EQ(now[HebrewFile::PanelAt(2) + 38], 3);
  ClearSettings();
  LoadSettings();
  ASSERT_EQ(panels[1].lines.size(), 3u);
  EXPECT_EQ(panels[1].lines[2], "third");
  EXPECT_EQ(helpPages[0].lines, SampleHelp1Lines());
}

TEST_F(SettingsFileTest, SaveKeepsPermissionsOwnerAndLeavesNoTemporaryFile) {
  SampleHebrewFile().Write();
  ::chmod("HEBREW.FIL", 0640);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown("HEBREW.FIL", 65534, 65534), 0);
  }
  LoadSettings();
  colours[0].attr = 0x71;
  SaveSettings();
  struct stat st;
  ASSERT_EQ(::stat("HEBREW.FIL", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
  }
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"HEBREW.BAK", "HEBREW.FIL"}));
  EXPECT_EQ(ReadFileImage("HEBREW.FIL")[HebrewFile::ColourAt(1) + 31], 0x71);
}

TEST_F(SettingsFileTest, SaveThroughALinkUpdatesTheFileItNames) {
  fs::create_directory("real");
  SampleHebrewFile().Write("real/settings.bin");
  fs::create_symlink("real/settings.bin", "HEBREW.FIL");
  LoadSettings();
  colours[0].attr = 0x72;
  SaveSettings();
  EXPECT_TRUE(fs::is_symlink("HEBREW.FIL"));
  EXPECT_EQ(ReadFileImage("real/settings.bin")[HebrewFile::ColourAt(1) + 31], 0x72);
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"HEBREW.BAK", "HEBREW.FIL", "real"}));
}

// A HEBREW.FIL that is a link to HEBREW.BAK is its own backup: it keeps none,
// rather than the old content being put over the saved one.
TEST_F(SettingsFileTest, SaveOfAFileThatIsItsOwnBackupKeepsTheSave) {
  SampleHebrewFile().Write("HEBREW.BAK");
  fs::create_symlink("HEBREW.BAK", "HEBREW.FIL");
  LoadSettings();
  colours[0].attr = 0x73;
  EXPECT_EQ(Try(SaveSettings).code, -1);
  EXPECT_TRUE(fs::is_symlink("HEBREW.FIL"));
  EXPECT_EQ(ReadFileImage("HEBREW.BAK")[HebrewFile::ColourAt(1) + 31], 0x73);
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"HEBREW.BAK", "HEBREW.FIL"}));
}

// Whatever someone put at HEBREW.BAK, the backup is a new file put in its
// place, never written through it: a link is replaced and the file it names
// keeps its bytes; a FIFO is replaced without the save waiting for a reader
// (the child would end by its alarm); a folder stays, and the save goes on
// with a note, except where the version to keep came from outside and
// exists nowhere else. Each way the old content is kept: the file taken out
// renamed, and the three copies.
TEST_F(SettingsFileTest, BackupReplacesWhatWasPlantedAtItsName) {
  HebrewFile outside = SampleHebrewFile();
  outside.PutByte(HebrewFile::MenuAt(4), 'R');
  struct Way {
    const char* what;
    std::function<void()> setUp;
    std::function<void()> meanwhile;  // between the load and the save
    const char* settings;             // the file HEBREW.FIL names
    bool fromOutside;
  };
  const std::vector<Way> ways = {
      {"the file taken out renamed", [] {}, [] {}, "HEBREW.FIL", false},
      {"copied: other hard links", [] { ASSERT_EQ(::link("HEBREW.FIL", "other.fil"), 0); }, [] {}, "HEBREW.FIL", false},
      {"copied: changed from outside", [] {},
       [] {
         FileHandle f(::open("HEBREW.FIL", O_WRONLY));
         ASSERT_EQ(::pwrite(f.Fd(), "R", 1, static_cast<off_t>(HebrewFile::MenuAt(4))), 1);
         const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
         ASSERT_EQ(::futimens(f.Fd(), old), 0);
       },
       "HEBREW.FIL", true},
      {"copied: a link into another folder",
       [] {
         fs::create_directory("real");
         fs::rename("HEBREW.FIL", "real/settings.bin");
         fs::create_symlink("real/settings.bin", "HEBREW.FIL");
       },
       [] {}, "real/settings.bin", false},
  };
  enum class Plant { Link, Fifo, Folder };
  const std::pair<const char*, Plant> plants[] = {
      {"a link to another file", Plant::Link}, {"a FIFO", Plant::Fifo}, {"a folder", Plant::Folder}};
  const std::string victim = "bytes the backup must not reach";
  for (const Way& way : ways) {
    for (const auto& [plantName, plant] : plants) {
      SCOPED_TRACE(std::string(way.what) + ", " + plantName);
      fs::remove_all(dir);
      fs::create_directory(dir);
      fs::current_path(dir);
      SampleHebrewFile().Write();
      ::chmod("HEBREW.FIL", 0640);
      WriteFileBytes("victim", victim);
      if (plant == Plant::Link) fs::create_symlink("victim", "HEBREW.BAK");
      if (plant == Plant::Fifo) {
        ASSERT_EQ(::mkfifo("HEBREW.BAK", 0600), 0);
      }
      if (plant == Plant::Folder) fs::create_directory("HEBREW.BAK");
      way.setUp();
      const int code = InChild(
          [&] {
            ::alarm(10);
            LoadSettings();
            colours[0].attr = 0x55;
            way.meanwhile();
            SaveSettings();
          },
          false);

      EXPECT_TRUE(ReadFileBytes("victim") == victim) << "the file a planted link names was written";
      const std::vector<Byte> before = way.fromOutside ? outside.bytes : SampleHebrewFile().bytes;
      if (plant == Plant::Folder) {
        EXPECT_TRUE(fs::is_directory("HEBREW.BAK"));
        // The outside version could not be kept: nothing was saved.
        EXPECT_EQ(code, way.fromOutside ? 101 : 0);
        EXPECT_EQ(ReadFileImage(way.settings) == before, way.fromOutside);
        continue;
      }
      // A note after the end says the outside version was kept (status 0).
      EXPECT_EQ(code, way.fromOutside ? 0 : 200);
      struct stat backup;
      ASSERT_EQ(::lstat("HEBREW.BAK", &backup), 0);
      EXPECT_TRUE(S_ISREG(backup.st_mode));
      EXPECT_EQ(backup.st_mode & 07777, 0640u);
      EXPECT_TRUE(ReadFileImage("HEBREW.BAK") == before);
      EXPECT_EQ(ReadFileImage(way.settings)[HebrewFile::ColourAt(1) + 31], 0x55);
    }
  }
}

// A failed save leaves the old file as it was and no temporary file behind.
TEST_F(SettingsFileTest, FailedSaveLeavesTheOldFile) {
  const HebrewFile sample = SampleHebrewFile();
  struct Case {
    const char* what;
    mode_t folderMode;
    std::function<void()> inject;  // in the child, just before saving
    bool unprivileged;
    int code;
  };
  const std::vector<Case> cases = {
      {"disk full while writing", 0700,
       [] {
         ::signal(SIGXFSZ, SIG_IGN);
         const rlimit limit{4096, 4096};
         ::setrlimit(RLIMIT_FSIZE, &limit);
       },
       false, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sample.Write();
    ::chmod("HEBREW.FIL", 0666);
    ::chmod(".", c.folderMode);
    const int code = InChild(
        [&] {
          LoadSettings();
          colours[0].attr = 0x55;
          panels[1].lines.push_back(std::string(200, 'n'));
          c.inject();
          SaveSettings();
        },
        c.unprivileged);
    ::chmod(".", 0700);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(ReadFileImage("HEBREW.FIL"), sample.bytes);
    EXPECT_EQ(FolderEntries(), std::set<std::string>{"HEBREW.FIL"});
  }
}

// Where a new file beside it cannot be made, or would change the owner or
// split hard links, the file is updated in place with the same bytes.
TEST_F(SettingsFileTest, SaveUpdatesInPlaceWhereAReplacementWouldLoseSomething) {
  struct Case {
    const char* what;
    mode_t folderMode;
    bool hardLink;
    bool unprivileged;
  };
  const Case cases[] = {{"folder not writable", 0555, false, true}, {"another hard link", 0700, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SampleHebrewFile().Write();
    ::chmod("HEBREW.FIL", 0666);
    struct stat before;
    ASSERT_EQ(::stat("HEBREW.FIL", &before), 0);
    if (c.hardLink) {
      ASSERT_EQ(::link("HEBREW.FIL", "other.fil"), 0);
    }
    ::chmod(".", c.folderMode);
    const int code = InChild(
        [] {
          LoadSettings();
          colours[0].attr = 0x55;
          SaveSettings();
        },
        c.unprivileged);
    ::chmod(".", 0700);
    // A folder that takes no new file has no room for HEBREW.BAK either: the
    // save goes on, and a note after the end says so (still exit status 0).
    EXPECT_EQ(code, c.hardLink ? 200 : 0);
    struct stat after;
    ASSERT_EQ(::stat("HEBREW.FIL", &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadFileImage("HEBREW.FIL")[HebrewFile::ColourAt(1) + 31], 0x55);
    if (c.hardLink) {
      EXPECT_EQ(ReadFileImage("other.fil"), ReadFileImage("HEBREW.FIL"));
      ::unlink("other.fil");
      EXPECT_EQ(ReadFileImage("HEBREW.BAK"), SampleHebrewFile().bytes);
      ::unlink("HEBREW.BAK");
    }
    EXPECT_EQ(FolderEntries(), std::set<std::string>{"HEBREW.FIL"});
  }
}

// --- One program at a time -------------------------------------------------------------

// The lock is taken before anything is read, and held after the load; the
// refusal names the holder (here this test program, through a second open).
TEST_F(SettingsFileTest, LoadIsRefusedWhileAnotherHoldsTheFileAndHoldsItAfterwards) {
  SampleHebrewFile().Write();
  int other = -1;
  LockHolder holder;
  ASSERT_EQ(LockNamedFile("HEBREW.FIL", other, holder), LockResult::Taken);
  Outcome o = Try(LoadSettings);
  EXPECT_EQ(o.code, 5);
  EXPECT_EQ(o.report, "Runtime error 5: HEBREW.FIL is in use by " + OwnProcessName() + " (process " +
                          std::to_string(::getpid()) + "); end that one first");
  EXPECT_TRUE(menus[3].title.Empty()) << "settings were read under another's lock";
  ::close(other);

  EXPECT_EQ(Try(LoadSettings).code, -1);
  EXPECT_EQ(LockNamedFile("HEBREW.FIL", other, holder), LockResult::Refused);
  EXPECT_EQ(holder.pid, ::getpid());
}

// --- Writing only what changed, and keeping the previous content ------------------------

// A save that gives the bytes loaded writes nothing, also after an edit
// undone. A file whose layout the save changes (this sample's lines) is
// written once, even unedited; from then on it stays.
TEST_F(SettingsFileTest, SaveWithoutChangesLeavesTheFileUntouched) {
  SampleHebrewFile().Write();
  LoadSettings();
  ASSERT_NE(SaveSettingsToImage().bytes, SampleHebrewFile().bytes) << "the sample no longer changes on a save";
  SaveSettings();
  const std::vector<Byte> laidOut = ReadFileImage("HEBREW.FIL");
  EXPECT_EQ(ReadFileImage("HEBREW.BAK"), SampleHebrewFile().bytes);
  fs::remove("HEBREW.BAK");

  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, "HEBREW.FIL", old, 0), 0);
  struct stat before, after;
  ASSERT_EQ(::stat("HEBREW.FIL", &before), 0);
  ClearSettings();
  LoadSettings();
  const Byte attr = colours[0].attr;
  colours[0].attr = 0x12;
  colours[0].attr = attr;
  SaveSettings();
  ASSERT_EQ(::stat("HEBREW.FIL", &after), 0);
  EXPECT_EQ(ReadFileImage("HEBREW.FIL"), laidOut);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
  EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
  EXPECT_EQ(FolderEntries(), std::set<std::string>{"HEBREW.FIL"});
}

// Each changing save keeps the content before it as HEBREW.BAK: one
// generation, so the edits of the last run can be undone by hand.
TEST_F(SettingsFileTest, ChangingSaveKeepsThePreviousContentAsTheBackup) {
  SampleHebrewFile().Write();
  struct stat loaded, backup;
  ASSERT_EQ(::stat("HEBREW.FIL", &loaded), 0);
  LoadSettings();
  colours[0].attr = 0x21;
  SaveSettings();
  const std::vector<Byte> first = ReadFileImage("HEBREW.FIL");
  EXPECT_EQ(ReadFileImage("HEBREW.BAK"), SampleHebrewFile().bytes);
  // The file the replacement took out, renamed: no copy was written.
  ASSERT_EQ(::stat("HEBREW.BAK", &backup), 0);
  EXPECT_EQ(backup.st_ino, loaded.st_ino);

  ClearSettings();
  LoadSettings();
  colours[0].attr = 0x22;
  SaveSettings();
  EXPECT_EQ(ReadFileImage("HEBREW.BAK"), first);
  EXPECT_EQ(ReadFileImage("HEBREW.FIL")[HebrewFile::ColourAt(1) + 31], 0x22);
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"HEBREW.BAK", "HEBREW.FIL"}));
}

// --- Files that cannot be opened or are malformed -------------------------------------

TEST_F(SettingsFileTest, MissingFolderOrReadOnlyFileFailsAtLoad) {
  Outcome o = Try(LoadSettings);
  EXPECT_EQ(o.code, 2);
  EXPECT_NE(o.report.find("HEBREW.FIL was not found in the current folder"), std::string::npos) << o.report;

  fs::create_directory("HEBREW.FIL");
  o = Try(LoadSettings);
  EXPECT_EQ(o.code, 5);
  EXPECT_NE(o.report.find("HEBREW.FIL is a folder"), std::string::npos) << o.report;
  fs::remove("HEBREW.FIL");

  SampleHebrewFile().Write();
  ::chmod("HEBREW.FIL", 0444);
  ::chmod(".", 0755);
  EXPECT_EQ(InChild(LoadSettings, true), 5);
  ::chmod("HEBREW.FIL", 0644);
}

TEST_F(SettingsFileTest, MalformedFilesEndTheLoadWithAnError) {
  using Edit = std::function<void(HebrewFile&)>;
  const std::uint64_t p2 = HebrewFile::PanelAt(2), h1 = HebrewFile::HelpPageAt(1), m4 = HebrewFile::MenuAt(4);
  struct Case {
    const char* what;
    Edit edit;
    int code;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"empty file", [](HebrewFile& f) { f.bytes.clear(); }, 100, "missing or incomplete"},
      {"header cut short", [](HebrewFile& f) { f.bytes.resize(40); }, 100, "missing or incomplete"},
      {"section beyond the end", [](HebrewFile& f) { f.PutSectionPos(2, 1'000'000); }, 100, "beyond the end"},
      {"negative section position",
       [](HebrewFile& f) {
         f.PutRaw6(6 * 3, {0x8C, 0, 0, 0, 0, 0xE0});
       },
       100, "not a valid byte offset"},
      {"fractional section position",
       [](HebrewFile& f) {
         f.PutRaw6(6 * 4, {0x89, 0, 0, 0, 0x20, 0x16});
       },
       100, "not a valid byte offset"},
      {"section position at 2^31", [](HebrewFile& f) { f.PutSectionPos(5, std::uint64_t{1} << 31); }, 100,
       "not a valid byte offset"},
      {"line area inside a section", [](HebrewFile& f) { f.PutSectionPos(7, HebrewFile::HelpPagesAt + 100); }, 100,
       "help pages section reaches into the line area"},
      {"line area inside the header", [](HebrewFile& f) { f.PutSectionPos(7, 40); }, 100, "header"},
      {"line area beyond the end", [](HebrewFile& f) { f.PutSectionPos(7, 1'000'000); }, 100, "beyond the end"},
      {"menu items reach into the line area", [=](HebrewFile& f) { f.PutWord(m4 + 68, 6); }, 100,
       "item list of menu 4 reaches into the line area"},
      {"menu items over a saved section", [=](HebrewFile& f) { f.PutPos(m4 + 62, HebrewFile::ColoursAt + 900); }, 100,
       "item list of menu 4 and the colours section overlap"},
      {"two sections overlap", [](HebrewFile& f) { f.PutSectionPos(1, HebrewFile::PanelsAt - 10); }, 100,
       "menus section and the panels section overlap"},
      {"section over the header", [](HebrewFile& f) { f.PutSectionPos(4, 0); }, 100,
       "prompts section and the header overlap"},
      {"menu items beyond the end", [=](HebrewFile& f) { f.PutPos(m4 + 62, 50'000); }, 100, "beyond the end"},
      {"fractional menu position",
       [=](HebrewFile& f) {
         f.PutRaw6(m4 + 62, {0x81, 0, 0, 0, 0, 0x40});
       },
       100, "item list of menu 4"},
      {"huge line count", [=](HebrewFile& f) { f.PutWord(h1 + 69, 32767); }, 100, "missing or incomplete"},
      {"line position beyond the end", [=](HebrewFile& f) { f.PutPos(p2 + 32, 1u << 30); }, 100, "lines of panel 2"},
      {"line runs past the end",
       [=](HebrewFile& f) {
         f.PutPos(p2 + 32, f.bytes.size() - 10);
         f.PutByte(f.bytes.size() - 10, 200);
       },
       100, "missing or incomplete"},
      {"last line in an incomplete block", [](HebrewFile& f) { f.bytes.resize(HebrewFile::LineAreaAt + 303); }, 100,
       "missing or incomplete"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HebrewFile f = SampleHebrewFile();
    c.edit(f);
    f.Write();
    const std::vector<Byte> before = ReadFileImage("HEBREW.FIL");
    ClearSettings();
    const Outcome o = Try(LoadSettings);
    EXPECT_EQ(o.code, c.code);
    EXPECT_NE(o.report.find(c.says), std::string::npos) << o.report;
    EXPECT_NE(o.report.find("HEBREW.FIL"), std::string::npos) << o.report;
    EXPECT_EQ(ReadFileImage("HEBREW.FIL"), before);
  }
}

TEST_F(SettingsFileTest, FileBeyondAnyOffsetIsRefusedBeforeItIsRead) {
  SampleHebrewFile().Write();
  ASSERT_EQ(::truncate("HEBREW.FIL", off_t{1} << 31), 0);  // sparse: costs no disk
  const Outcome o = Try(LoadSettings);
  EXPECT_EQ(o.code, 100);
  EXPECT_NE(o.report.find("far larger"), std::string::npos) << o.report;
}

// A count of 0 or less, or a position that is not present (its whole part
// is not above 0: negative, or below 1), is a list without entries.
TEST_F(SettingsFileTest, ListsWithoutACountOrPositionAreEmpty) {
  HebrewFile f = SampleHebrewFile();
  f.PutWord(HebrewFile::PanelAt(2) + 38, 0);
  f.PutWord(HebrewFile::HelpPageAt(1) + 69, -3);
  f.PutWord(HebrewFile::MenuAt(5) + 68, 0);
  f.PutRaw6(HebrewFile::MenuAt(4) + 62, {0x80, 0, 0, 0, 0, 0});         // 0.5
  f.PutRaw6(HebrewFile::HelpPageAt(2) + 63, {0x8D, 0, 0, 0, 0, 0x80});  // negative
  f.Write();
  LoadSettings();
  EXPECT_TRUE(panels[1].lines.empty());
  EXPECT_TRUE(helpPages[0].lines.empty());
  EXPECT_TRUE(helpPages[1].lines.empty());
  EXPECT_TRUE(menus[3].items.empty());
  EXPECT_TRUE(menus[4].items.empty());
  EXPECT_EQ(menus[4].itemWidth, 0);
  EXPECT_EQ(helpPages[2].lines, SampleHelp3Lines());

  // Saving writes them as lists without lines.
  const std::vector<Byte> now = SaveSettingsToImage().bytes;
  EXPECT_EQ(StoredPos(now, HebrewFile::PanelAt(2) + 32), 0u);
  EXPECT_EQ(StoredPos(now, HebrewFile::HelpPageAt(3) + 63), HebrewFile::LineAreaAt);
}

TEST_F(SettingsFileTest, FileJustLargerThanTheFormatDescribesIsRefusedBeforeItIsRead) {
  SampleHebrewFile().Write();
  ASSERT_EQ(::truncate("HEBREW.FIL", static_cast<off_t>(LargestSettingsFile + 1)), 0);
  const Outcome o = Try(LoadSettings);
  EXPECT_EQ(o.code, 100);
  EXPECT_NE(o.report.find("far larger than any settings file (531490305 bytes; the format describes at most "
                          "531490304)"),
            std::string::npos)
      << o.report;
}

// --- Saving to the file that was loaded --------------------------------------------

// The save starts from the bytes read at load: what another program changed
// in the file meanwhile (written in place, or a new file renamed over it) is
// not mixed into it, but kept whole as HEBREW.BAK, and a note after the end
// says so.
TEST_F(SettingsFileTest, FileChangedFromOutsideIsKeptAsTheBackupAndTheSaveStartsFromTheLoad) {
  const std::vector<std::pair<const char*, void (*)()>> changes = {
      {"written in place",
       [] {
         std::fstream f("HEBREW.FIL", std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(HebrewFile::MenuAt(4));
         f << "changed meanwhile";
       }},
      {"another file renamed over it",
       [] {
         HebrewFile other = SampleHebrewFile();
         other.PutByte(HebrewFile::MenuAt(4), 'R');
         other.Write("other.fil");
         fs::rename("other.fil", "HEBREW.FIL");
       }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    for (const std::string& name : FolderEntries()) fs::remove(name);
    SampleHebrewFile().Write();
    LoadSettings();
    colours[0].attr = 0x66;
    const std::vector<Byte> expected = SaveSettingsToImage().bytes;
    change();
    const std::vector<Byte> outside = ReadFileImage("HEBREW.FIL");
    const Outcome o = Try(SaveSettings);
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.report,
              "HEBREW.FIL had been changed by another program while it was open here: that version is "
              "kept as HEBREW.BAK, and HEBREW.FIL holds the settings of this run");
    EXPECT_EQ(ReadFileImage("HEBREW.FIL"), expected);
    EXPECT_EQ(ReadFileImage("HEBREW.BAK"), outside);
    EXPECT_EQ(FolderEntries(), (std::set<std::string>{"HEBREW.BAK", "HEBREW.FIL"}));
  }
}

// If HEBREW.FIL no longer names a plain file (a link put there, or nothing),
// neither is touched and the edited settings go beside it under a new name.
TEST_F(SettingsFileTest, SaveTouchesNeitherFileWhenTheNameNoLongerRefersToTheLoadedOne) {
  HebrewFile other = SampleHebrewFile();
  other.PutByte(HebrewFile::ColourAt(1) + 31, 0x01);
  struct Case {
    const char* what;
    std::function<void()> swap;
    const char* savedAs;
  };
  const std::vector<Case> cases = {
      {"a link put in its place",
       [] {
         fs::rename("HEBREW.FIL", "loaded.fil");
         fs::create_symlink("other.fil", "HEBREW.FIL");
       },
       "HEBREW.FIL.edited"},
      {"removed", [] { fs::remove("HEBREW.FIL"); }, "HEBREW.FIL.edited"},
      {"an earlier edited copy is there",
       [] {
         std::ofstream("HEBREW.FIL.edited") << "earlier";
         fs::rename("HEBREW.FIL", "loaded.fil");
         fs::create_symlink("other.fil", "HEBREW.FIL");
       },
       "HEBREW.FIL.edited-2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : FolderEntries()) fs::remove(name);
    SampleHebrewFile().Write();
    other.Write("other.fil");
    LoadSettings();
    colours[0].attr = 0x66;
    const std::vector<Byte> edited = SaveSettingsToImage().bytes;
    c.swap();
    std::map<std::string, std::vector<Byte>> before;
    for (const std::string& name : FolderEntries()) before[name] = ReadFileImage(name);

    const Outcome o = Try(SaveSettings);
    EXPECT_EQ(o.code, 5);
    EXPECT_NE(o.report.find("HEBREW.FIL is no longer the file that was loaded"), std::string::npos) << o.report;
    EXPECT_NE(o.report.find(std::string("the edited settings were saved as ") + c.savedAs), std::string::npos)
        << o.report;
    for (const auto& [name, bytes] : before) EXPECT_EQ(ReadFileImage(name), bytes) << name;
    EXPECT_EQ(ReadFileImage(c.savedAs), edited);
    EXPECT_EQ(FolderEntries().size(), before.size() + 1);
  }
}

// --- The update in place -------------------------------------------------------------
// Used where a replacement would lose something; here the file has a second
// hard link.

std::vector<FileRegion> writes;  // where each write of the file layer went
int writesLeft = 0;              // how many succeed before one fails
bool failForGood = false;        // after that one, all fail
bool failedOnce = false;

// Writes to another file than the settings file (HEBREW.BAK) go through as
// they are.
bool ToTheSettingsFile(int fd) {
  struct stat written, settings;
  return ::fstat(fd, &written) == 0 && ::stat("HEBREW.FIL", &settings) == 0 && written.st_ino == settings.st_ino;
}

ssize_t RecordingWriter(int fd, const void* data, size_t size, off_t at) {
  if (ToTheSettingsFile(fd)) writes.push_back({static_cast<std::uint64_t>(at), size});
  return ::pwrite(fd, data, size, at);
}

ssize_t FailingWriter(int fd, const void* data, size_t size, off_t at) {
  if (!ToTheSettingsFile(fd)) return ::pwrite(fd, data, size, at);
  if (writesLeft > 0) {
    --writesLeft;
    return ::pwrite(fd, data, size, at);
  }
  if (failedOnce && !failForGood) return ::pwrite(fd, data, size, at);
  failedOnce = true;
  errno = EIO;
  return -1;
}

// What a load of the bytes gives: the sections the editors change and every
// list, without where they lie. A file that does not load gives nothing.
struct LoadedSettings {
  std::vector<Byte> sections;   // colours, keyboards, prompts
  std::vector<LineList> lists;  // panels 1..30, help pages 1..30
  bool operator==(const LoadedSettings&) const = default;
};
std::optional<LoadedSettings> SettingsIn(const std::vector<Byte>& bytes) {
  ClearSettings();
  if (Try([&] { LoadSettingsFromImage(BlockFile{"HEBREW.FIL", bytes}); }).code >= 0) return std::nullopt;
  LoadedSettings l;
  l.sections.resize(ColoursBytes + KeyboardSetBytes + PromptsBytes);
  EncodeColours(l.sections.data());
  EncodeKeyboardSet(l.sections.data() + ColoursBytes);
  EncodePrompts(l.sections.data() + ColoursBytes + KeyboardSetBytes);
  for (const PanelDef& p : panels) l.lists.push_back(p.lines);
  for (const HelpPageDef& h : helpPages) l.lists.push_back(h.lines);
  return l;
}

// The edit used below: a colour changed, and help lines that grow the file
// past its old end.
void EditColourAndGrowTheLines() {
  colours[0].attr = 0x55;
  helpPages[1].lines = std::vector<std::string>(40, std::string(100, 'g'));
}

// The new parts go beyond both ends first, where the old header points
// nowhere; one write of the header switches to them; the new content then
// goes to its own place, the new header last, and the copy is cut off.
TEST_F(SettingsFileTest, UpdateInPlaceWritesACopyBeyondBothEndsThenSwitchesTheHeader) {
  const HebrewFile sample = SampleHebrewFile();
  sample.Write();
  ASSERT_EQ(::link("HEBREW.FIL", "other.fil"), 0);
  LoadSettings();
  EditColourAndGrowTheLines();
  const std::vector<Byte> expected = SaveSettingsToImage().bytes;
  writes.clear();
  SetFileWriter(RecordingWriter);
  SaveSettings();
  EXPECT_EQ(ReadFileImage("HEBREW.FIL"), expected);
  EXPECT_EQ(ReadFileImage("other.fil"), expected);

  const std::uint64_t bothEnds = std::max<std::uint64_t>(sample.bytes.size(), expected.size());
  size_t i = 0;
  for (; i < writes.size() && writes[i].at != 0; ++i) EXPECT_GE(writes[i].at, bothEnds) << "write " << i;
  ASSERT_GE(i, 1u);
  ASSERT_LT(i + 1, writes.size());
  EXPECT_EQ(writes[i].size, static_cast<std::uint64_t>(SettingsHeaderBytes));  // the switch
  EXPECT_EQ(writes.back().at, 0u);                                             // the header of the new content
  EXPECT_EQ(writes.back().size, static_cast<std::uint64_t>(SettingsHeaderBytes));
  bool colour = false;
  for (size_t j = i + 1; j + 1 < writes.size(); ++j) {
    EXPECT_GE(writes[j].at, static_cast<std::uint64_t>(SettingsHeaderBytes)) << "write " << j;
    EXPECT_LE(writes[j].at + writes[j].size, expected.size()) << "write " << j;
    colour = colour || (writes[j].at <= HebrewFile::ColourAt(1) + 31 &&
                        HebrewFile::ColourAt(1) + 31 < writes[j].at + writes[j].size);
  }
  EXPECT_TRUE(colour);
}

// A failed update in place says what the file holds; a failure after bytes
// were changed is undone by writing the old ones back. The writes: the copy
// of the sections, the copy of the lines, the switch, then the new content in
// its place.
TEST_F(SettingsFileTest, FailedUpdateInPlaceSaysWhetherTheOldFileIsIntact) {
  const HebrewFile sample = SampleHebrewFile();
  ClearSettings();
  LoadSettingsFromImage(BlockFile{"HEBREW.FIL", sample.bytes});
  EditColourAndGrowTheLines();
  const BlockFile edited = SaveSettingsToImage();
  struct Case {
    const char* what;
    int writesLeft;
    bool failForGood;
    const char* says;
    bool unchanged;
    bool readsAsNew;
  };
  const Case cases[] = {
      {"the first write fails", 0, true,
       "could not be saved: the new content could not be written (Input/output "
       "error); the old file is unchanged",
       true, false},
      {"the switch fails once", 2, false, "; the old file is unchanged", true, false},
      {"the disk fails for good at the switch", 2, true, "; it is now partly overwritten and may no longer load", false,
       false},
      {"a write after the switch fails once", 3, false, "; the old file is unchanged", true, false},
      {"the disk fails for good after the switch", 3, true,
       "; it holds the new settings all the same, but is longer than it needs to be", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sample.Write();
    fs::remove("other.fil");
    ASSERT_EQ(::link("HEBREW.FIL", "other.fil"), 0);
    ClearSettings();
    LoadSettings();
    EditColourAndGrowTheLines();
    writesLeft = c.writesLeft;
    failForGood = c.failForGood;
    failedOnce = false;
    SetFileWriter(FailingWriter);
    const Outcome o = Try(SaveSettings);
    SetFileWriter(nullptr);
    ReleaseSettingsLock();
    EXPECT_EQ(o.code, 101);
    EXPECT_NE(o.report.find(c.says), std::string::npos) << o.report;
    const std::vector<Byte> now = ReadFileImage("HEBREW.FIL");
    EXPECT_EQ(now == sample.bytes, c.unchanged);
    if (c.readsAsNew) {
      EXPECT_GT(now.size(), edited.bytes.size());
      EXPECT_EQ(SettingsIn(now), SettingsIn(edited.bytes));
    }
    // The previous content went to HEBREW.BAK before the save began.
    EXPECT_EQ(ReadFileImage("HEBREW.BAK"), sample.bytes);
    EXPECT_EQ(FolderEntries(), (std::set<std::string>{"HEBREW.BAK", "HEBREW.FIL", "other.fil"}));
  }
}

// Stopped while the lines go to their own place, the file loads as the new
// settings: the header already points at their copy.
TEST_F(SettingsFileTest, UpdateInPlaceStoppedAtTheLinesLeavesAFileThatLoads) {
  const HebrewFile sample = SampleHebrewFile();
  sample.Write();
  ASSERT_EQ(::link("HEBREW.FIL", "other.fil"), 0);
  static std::uint64_t lineArea, oldEnd;
  lineArea = HebrewFile::LineAreaAt;
  oldEnd = sample.bytes.size();
  const int ended = InChild(
      [] {
        LoadSettings();
        EditColourAndGrowTheLines();
        SetFileWriter([](int fd, const void* data, size_t size, off_t at) -> ssize_t {
          const auto where = static_cast<std::uint64_t>(at);
          if (where >= SettingsHeaderBytes && where < oldEnd && where + size > lineArea) ::raise(SIGKILL);
          return ::pwrite(fd, data, size, at);
        });
        SaveSettings();
      },
      false);
  EXPECT_EQ(ended, -SIGKILL);
  ClearSettings();
  LoadSettings();
  EXPECT_EQ(colours[0].attr, 0x55);
  EXPECT_EQ(helpPages[0].lines, SampleHelp1Lines());
}

// A file with every list filled (about 230 KB), and an edit that changes
// every third help page and the sections, and moves every list after the
// first panel's.
std::vector<Byte> ManyListsFile() {
  ClearSettings();
  LoadSettingsFromImage(BlockFile{"HEBREW.FIL", SampleHebrewFile().bytes});
  for (int i = 0; i < PanelCount; ++i) {
    panels[i].lines.clear();
    for (int j = 0; j < 12; ++j)
      panels[i].lines.push_back(std::string(20 + (i + j) % 30, static_cast<char>('A' + i % 26)));
  }
  for (int i = 0; i < HelpPageCount; ++i) {
    helpPages[i].lines.clear();
    for (int j = 0; j < 100; ++j)
      helpPages[i].lines.push_back(std::string(40 + (i * 7 + j) % 60, static_cast<char>('a' + (i + j) % 26)));
  }
  return SaveSettingsToImage().bytes;
}

void EditManyLists() {
  colours[0].attr = 0x55;
  prompts.pairs[0].lineA.Set("Edited prompt");
  panels[0].lines.push_back("one more line");
  for (int i = 0; i < HelpPageCount; i += 3) helpPages[i].lines.Replace(static_cast<size_t>(i), "changed line");
  helpPages[4].lines.clear();
  while (helpPages[10].lines.size() > 50) helpPages[10].lines.Erase(helpPages[10].lines.size() - 1);
  while (helpPages[10].lines.size() < 50) helpPages[10].lines.push_back("");
  helpPages[20].lines.push_back(std::string(255, 'z'));
}

// The writer of a save to be killed: whole writes to the settings file go
// through up to killAtWrite, or bytes up to killAtByte, and then it dies:
// before that write or just after it, or part way through the write that
// takes it past the bytes. A write within one disk sector lands whole or not
// at all, so only a longer one stops part way.
int killAtWrite = INT_MAX;
bool killAfterIt = false;
std::uint64_t killAtByte = UINT64_MAX;

ssize_t KillingWriter(int fd, const void* data, size_t size, off_t at) {
  if (!ToTheSettingsFile(fd)) return ::pwrite(fd, data, size, at);
  if (killAtWrite-- == 0) {
    if (killAfterIt) ::pwrite(fd, data, size, at);
    ::raise(SIGKILL);
  }
  if (size > killAtByte) {
    if (size > 512) ::pwrite(fd, data, static_cast<size_t>(killAtByte), at);
    ::raise(SIGKILL);
  }
  if (killAtByte != UINT64_MAX) killAtByte -= size;
  return ::pwrite(fd, data, size, at);
}

// Which lists of `got` are neither from `a` nor from `b`, or from the other
// one than the first list that is not alike in both.
std::string MixedLists(const LoadedSettings& got, const LoadedSettings& a, const LoadedSettings& b) {
  std::string out = got.sections == a.sections   ? "sections old"
                    : got.sections == b.sections ? "sections new"
                                                 : "sections neither";
  for (size_t i = 0; i < got.lists.size(); ++i) {
    const bool old = got.lists[i] == a.lists[i], now = got.lists[i] == b.lists[i];
    if (old != now || !old) out += "; list " + std::to_string(i + 1) + (old ? " old" : now ? " new" : " neither");
  }
  return out;
}

// The child saving in place is killed before and after every write to the
// file, and every 16 KB part way. Each time the file loads, and all it holds
// is the old settings or all the new ones; the save that is not stopped
// leaves exactly the bytes a save gives.
TEST_F(SettingsFileTest, UpdateInPlaceKilledAtAnyMomentLeavesTheOldSettingsOrTheNew) {
  const std::vector<Byte> old = ManyListsFile();
  ClearSettings();
  LoadSettingsFromImage(BlockFile{"HEBREW.FIL", old});
  EditManyLists();
  const std::vector<Byte> edited = SaveSettingsToImage().bytes;
  const std::optional<LoadedSettings> before = SettingsIn(old), after = SettingsIn(edited);
  ASSERT_TRUE(before && after);
  for (size_t i = 0; i < before->lists.size(); ++i) ASSERT_FALSE(before->lists[i].empty()) << "list " << i + 1;

  int sawOld = 0, sawNew = 0;
  // True once the save ran to its end.
  auto killedAt = [&](int write, bool afterIt, std::uint64_t byte) {
    std::ofstream("HEBREW.FIL", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(old.data()), static_cast<std::streamsize>(old.size()));
    fs::remove("other.fil");
    EXPECT_EQ(::link("HEBREW.FIL", "other.fil"), 0);
    killAtWrite = write;
    killAfterIt = afterIt;
    killAtByte = byte;
    const int ended = InChild(
        [] {
          LoadSettings();
          EditManyLists();
          SetFileWriter(KillingWriter);
          SaveSettings();
        },
        false);
    const std::vector<Byte> now = ReadFileImage("HEBREW.FIL");
    if (ended == 200) {
      EXPECT_EQ(now, edited);
      return true;
    }
    EXPECT_EQ(ended, -SIGKILL);
    const std::optional<LoadedSettings> got = SettingsIn(now);
    if (!got)
      ADD_FAILURE() << "the file no longer loads";
    else if (*got == *before)
      ++sawOld;
    else if (*got == *after)
      ++sawNew;
    else
      ADD_FAILURE() << "the file holds some of each: " << MixedLists(*got, *before, *after);
    return false;
  };
  for (bool afterIt : {false, true})
    for (int write = 0; write < 1000; ++write) {
      SCOPED_TRACE("killed " + std::string(afterIt ? "after" : "before") + " write " + std::to_string(write + 1));
      if (killedAt(write, afterIt, UINT64_MAX)) break;
    }
  for (std::uint64_t byte = 0; byte < 100 * old.size(); byte += 16384) {
    SCOPED_TRACE("killed after " + std::to_string(byte) + " bytes");
    if (killedAt(INT_MAX, false, byte)) break;
  }
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);
}

// On a real full disk (a small tmpfs, where one can be mounted), a save of
// either kind leaves the old file whole and says so.
TEST_F(SettingsFileTest, FullDiskLeavesTheOldFileAndSaysSo) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small disk needs root";
  const HebrewFile sample = SampleHebrewFile();
  for (bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "replaced");
    // The checks run in the child, which alone sees the mount; it ends with
    // the number of the first check that failed.
    const int failed = InChild(
        [&] {
          const std::string here = fs::current_path().string();
          if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
              ::mount("tmpfs", here.c_str(), "tmpfs", 0, "size=64k") != 0 || ::chdir(here.c_str()) != 0)
            ::_exit(77);
          sample.Write();
          if (inPlace && ::link("HEBREW.FIL", "other.fil") != 0) ::_exit(1);
          {
            std::ofstream filler("filler", std::ios::binary);
            const std::string block(4096, 'f');
            while (filler.write(block.data(), block.size())) {
            }
          }
          LoadSettings();
          EditColourAndGrowTheLines();
          const Outcome o = Try(SaveSettings);
          if (o.code != 101) ::_exit(2);
          if (o.report.find("No space left on device") == std::string::npos ||
              o.report.find("; the old file is unchanged") == std::string::npos) {
            std::fprintf(stderr, "%s\n", o.report.c_str());
            ::_exit(3);
          }
          if (ReadFileImage("HEBREW.FIL") != sample.bytes) ::_exit(4);
          const std::set<std::string> left = FolderEntries();
          if (left != (inPlace ? std::set<std::string>{"HEBREW.FIL", "filler", "other.fil"}
                               : std::set<std::string>{"HEBREW.FIL", "filler"}))
            ::_exit(5);
          ::_exit(0);
        },
        false);
    if (failed == 77) GTEST_SKIP() << "no small disk could be mounted here";
    EXPECT_EQ(failed, 0);
  }
}
}  // namespace
