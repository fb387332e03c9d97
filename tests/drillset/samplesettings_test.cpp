// The sample settings named where HEBREW.FIL is missing: found beside the
// program, installed or in the build tree, and given as a command that works.
#include "store/samplesettings.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/testkit.h"

namespace fs = std::filesystem;

namespace {

void Touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  WriteFileBytes(file, "settings");
}

TEST(SampleSettings, FoundBesideTheProgramWhereItIs) {
  struct Case {
    const char* what;
    const char* program;
    const char* sample;  // made, or nullptr
    const char* found;   // relative to the scratch folder, "" for none
    bool installed;
  };
  const Case cases[] = {
      {"installed", "usr/bin/drillset", "usr/share/hebrewdrill/HEBREW.FIL", "usr/share/hebrewdrill/HEBREW.FIL", true},
      {"installed under DESTDIR", "dest/usr/local/bin/drillset", "dest/usr/local/share/hebrewdrill/HEBREW.FIL",
       "dest/usr/local/share/hebrewdrill/HEBREW.FIL", true},
      {"build tree", "build/bin/drillset", "build/samples/HEBREW.FIL", "build/samples/HEBREW.FIL", false},
      {"no sample", "usr/bin/drillset", nullptr, "", false},
      {"a folder of that name", "usr/bin/drillset", "usr/share/hebrewdrill/HEBREW.FIL/x", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder scratch;
    const fs::path root = fs::canonical(scratch.Path());
    Touch(root / c.program);
    if (c.sample) Touch(root / c.sample);
    const SampleSettings found = SampleSettingsBeside((root / c.program).string());
    EXPECT_EQ(found.path, *c.found ? (root / c.found).string() : "");
    EXPECT_EQ(found.installed, c.installed);
    EXPECT_EQ(SampleSettingsHint((root / c.program).string()).empty(), !*c.found);
  }
}

// A program started through a link finds the sample beside the program itself.
TEST(SampleSettings, LinksToTheProgramAreFollowed) {
  ScratchFolder scratch;
  const fs::path root = fs::canonical(scratch.Path());
  Touch(root / "opt/drill/bin/drillset");
  Touch(root / "opt/drill/share/hebrewdrill/HEBREW.FIL");
  fs::create_directories(root / "usr/bin");
  fs::create_symlink(root / "opt/drill/bin/drillset", root / "usr/bin/drillset");
  EXPECT_EQ(SampleSettingsBeside((root / "usr/bin/drillset").string()).path,
            (root / "opt/drill/share/hebrewdrill/HEBREW.FIL").string());
}

// The command in the hint copies the sample, also from a path the shell
// would otherwise split or expand.
TEST(SampleSettings, TheHintsCommandCopiesTheSample) {
  for (const char* prefix : {"usr", "my drill", "it's $HOME"}) {
    SCOPED_TRACE(prefix);
    ScratchFolder scratch;
    const fs::path root = fs::canonical(scratch.Path());
    Touch(root / prefix / "bin/drillset");
    Touch(root / prefix / "share/hebrewdrill/HEBREW.FIL");
    const std::string sample = (root / prefix / "share/hebrewdrill/HEBREW.FIL").string();
    const std::string hint = SampleSettingsHint((root / prefix / "bin/drillset").string());
    const std::string says = "; a sample is installed as " + sample + ": ";
    ASSERT_EQ(hint.rfind(says, 0), 0u) << hint;
    fs::create_directory(root / "work");
    const int status = std::system(("cd '" + (root / "work").string() + "' && " + hint.substr(says.size())).c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << hint;
    EXPECT_EQ(ReadFileBytes(root / "work/HEBREW.FIL"), "settings");
  }
}

}  // namespace
