#include "drillset/recovery.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "drillset/driver.h"
#include "screenlib/keys.h"
#include "screenlib/libstate.h"
#include "tests/drillset/smallsettings.h"
#include "tests/support/hebrewfile.h"
#include "tests/support/screentest.h"
#include "tests/support/testkit.h"

namespace fs = std::filesystem;

namespace {

// How a whole run of drillset ended.
struct RunEnd {
  int code = -1;  // -1: a regular end
  std::string report;
  bool fromOutside = false;
  bool scriptRanOut = false;
};

// A script that may run out: the run is then cut off there, as a kill -9 cuts
// it, without failing the test.
// Notes at each key wait whether the recovery file is there.
struct CutOffScript : ScriptBackend {
  struct CutOff {};
  [[noreturn]] void ScriptEnded() override { throw CutOff{}; }
  std::vector<bool> recoveryAtWait;
  RawKey WaitKey() override {
    recoveryAtWait.push_back(std::filesystem::exists("HEBREW.FIL.recover"));
    return ScriptBackend::WaitKey();
  }
};

class RecoveryTest : public ScreenTest {
 protected:
  ScratchFolder scratch;
  std::vector<Byte> original;
  CutOffScript cut;

  void SetUp() override {
    ScreenTest::SetUp();
    original = MakeSettingsFile(6);
    WriteFileImage("HEBREW.FIL", original);
    SetConsoleBackend(&cut);
  }

  static void WriteFileImage(const std::string& name, const std::vector<Byte>& bytes) {
    WriteFileBytes(name, std::string(bytes.begin(), bytes.end()));
  }

  // One run of drillset over the keys queued by queue, from a fresh library.
  RunEnd Run(const std::function<void(ScriptConsole&)>& queue) {
    ResetLibraryState();
    SetConsoleBackend(&cut);
    cut.keys.clear();
    cut.shots.clear();
    cut.recoveryAtWait.clear();
    cut.typeAhead = false;
    queue(cut);
    RunEnd end;
    try {
      RunDrillset();
    } catch (const ProgramHalt& h) {
      end = {h.code, h.report, h.fromOutside, false};
    } catch (const CutOffScript::CutOff&) {
      end.scriptRanOut = true;
    }
    return end;
  }

  bool ShotShows(size_t shot, const std::string& text) {
    for (int y = 1; y <= 25; ++y)
      if (ShotRow(cut.shots.at(shot), y, 1, 80).find(text) != std::string::npos) return true;
    return false;
  }
  bool LastShotShows(const std::string& text) { return !cut.shots.empty() && ShotShows(cut.shots.size() - 1, text); }

  static std::vector<Byte> Recovery() { return ReadFileImage("HEBREW.FIL.recover"); }
  static bool RecoveryExists() { return fs::exists("HEBREW.FIL.recover"); }
};

// An edit under way when the run ends, and the keys that finish it and save
// in a run that goes on.
struct EditCase {
  std::string name;
  std::function<void(ScriptConsole&)> edit;
  std::function<void(ScriptConsole&)> leave;
  friend void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }
};

void Keys(ScriptConsole& s, std::initializer_list<KeyCode> keys) {
  for (KeyCode k : keys) s.Key(k);
}

const std::vector<EditCase>& EditCases() {
  static const std::vector<EditCase> cases = {
      {"PanelTyping",
       [](ScriptConsole& s) {
         s.Text("x1");
         Keys(s, {KeyEnter, KeyEnter});
         s.Text("Typed").Key(KeyDown).Text("on");
       },
       [](ScriptConsole& s) {
         Keys(s, {KeyEsc, KeyEsc, KeyEsc});
       }},
      // The help page shown over the panel: the panel under it is what counts.
      {"PanelUnderHelpPage",
       [](ScriptConsole& s) {
         s.Text("x1");
         Keys(s, {KeyEnter, KeyEnter});
         s.Text("Under").Key(KeyF1);
       },
       [](ScriptConsole& s) {
         Keys(s, {KeyEsc, KeyEsc, KeyEsc, KeyEsc});
       }},
      // The second page of a help text, the first page stored by PgDn.
      {"HelpPageSecondPage",
       [](ScriptConsole& s) {
         s.Text("x2");
         Keys(s, {KeyEnter, KeyEnter});
         s.Text("first").Key(KeyPgDn).Text("second");
       },
       [](ScriptConsole& s) {
         Keys(s, {KeyEsc, KeyEsc, KeyEsc});
       }},
      // While the background is picked, the text is held apart from the screen.
      {"HelpPageWhilePickingBackground",
       [](ScriptConsole& s) {
         s.Text("x2");
         Keys(s, {KeyEnter, KeyEnter});
         s.Text("picked").Key(KeyF4).Key(KeyRight);
       },
       [](ScriptConsole& s) {
         Keys(s, {KeyEnter, KeyEsc, KeyEsc, KeyEsc});
       }},
      {"PromptField",
       [](ScriptConsole& s) {
         s.Text("x4");
         Keys(s, {KeyEnter, KeyEnter});
         s.Text(" half");
       },
       [](ScriptConsole& s) {
         Keys(s, {KeyEnter, KeyEsc, KeyEsc});
       }},
      // A prompt being added: its line and the count of the list.
      {"PromptBeingAdded",
       [](ScriptConsole& s) {
         s.Text("x4");
         Keys(s, {KeyEnter, KeyF10});
         s.Text("New prompt");
       },
       [](ScriptConsole& s) {
         Keys(s, {KeyEnter, KeyEsc, KeyEsc});
       }},
      // The second of the two name fields, the first one done.
      {"KeyboardShortName",
       [](ScriptConsole& s) {
         s.Text("x3");
         Keys(s, {KeyEnter, KeyEnter});
         s.Text("2");
         Keys(s, {KeyEnter, KeyEnter});
         s.Text("Short");
       },
       [](ScriptConsole& s) {
         Keys(s, {KeyEnter, KeyEsc, KeyEsc});
       }},
      {"ColourBeingPicked",
       [](ScriptConsole& s) {
         s.Text("x6");
         Keys(s, {KeyEnter, KeyEnter, KeyRight, KeyRight, KeyDown, KeyRight});
       },
       [](ScriptConsole& s) {
         Keys(s, {KeyEnter, KeyEsc, KeyEsc});
       }},
  };
  return cases;
}

class EditUnderWay : public RecoveryTest, public ::testing::WithParamInterface<EditCase> {};

// The recovery file is what the save gives after the same edits in one run,
// byte for byte; the settings file is not touched.
TEST_P(EditUnderWay, IsKeptWhenTheRunIsEndedAndIsWhatTheSaveWouldWrite) {
  const EditCase& c = GetParam();
  const RunEnd ended = Run([&c](ScriptConsole& s) {
    c.edit(s);
    s.EndRun(SIGTERM);
  });
  EXPECT_EQ(ended.code, 128 + SIGTERM);
  EXPECT_TRUE(ended.fromOutside);
  EXPECT_NE(ended.report.find("kept in HEBREW.FIL.recover"), std::string::npos) << ended.report;
  EXPECT_EQ(ReadFileImage("HEBREW.FIL"), original);
  ASSERT_TRUE(RecoveryExists());
  const std::vector<Byte> kept = Recovery();
  EXPECT_NE(kept, original);

  fs::remove("HEBREW.FIL.recover");
  WriteFileImage("HEBREW.FIL", original);
  const RunEnd saved = Run([&c](ScriptConsole& s) {
    c.edit(s);
    c.leave(s);
  });
  EXPECT_EQ(saved.code, -1) << saved.report;
  EXPECT_EQ(ReadFileImage("HEBREW.FIL"), kept);
  EXPECT_FALSE(RecoveryExists());
}

INSTANTIATE_TEST_SUITE_P(Editors, EditUnderWay, ::testing::ValuesIn(EditCases()), NamedCase{});

TEST_F(RecoveryTest, APauseKeepsWhatChangedUpToItAndNothingAfter) {
  // The run is cut off as a kill -9 would: only the pauses wrote.
  const RunEnd end = Run([](ScriptConsole& s) {
    s.Text("x1");
    Keys(s, {KeyEnter, KeyEnter});
    s.Idle();  // nothing edited yet
    s.Key(KeyRight);
  });
  EXPECT_TRUE(end.scriptRanOut);
  EXPECT_FALSE(RecoveryExists());

  const RunEnd paused = Run([](ScriptConsole& s) {
    s.Text("x1");
    Keys(s, {KeyEnter, KeyEnter});
    s.Text("AB").Idle().Text("CD");
  });
  EXPECT_TRUE(paused.scriptRanOut);
  ASSERT_TRUE(RecoveryExists());
  const std::vector<Byte> kept = Recovery();

  fs::remove("HEBREW.FIL.recover");
  Run([](ScriptConsole& s) {
    s.Text("x1");
    Keys(s, {KeyEnter, KeyEnter});
    s.Text("AB").Key(KeyEsc).Key(KeyEsc).Key(KeyEsc);
  });
  EXPECT_EQ(ReadFileImage("HEBREW.FIL"), kept);
}

TEST_F(RecoveryTest, EditsUndoneByHandRemoveTheFileAtTheNextPause) {
  const RunEnd end = Run([](ScriptConsole& s) {
    s.Text("x4");
    Keys(s, {KeyEnter, KeyEnter});
    s.Text("X").Idle().Key(KeyLeft);
    s.Text("T").Idle();  // "Translate:" again
  });
  EXPECT_TRUE(end.scriptRanOut);
  ASSERT_GE(cut.recoveryAtWait.size(), 3u);
  EXPECT_TRUE(cut.recoveryAtWait[cut.recoveryAtWait.size() - 3]);  // after the pause with X typed
  EXPECT_FALSE(RecoveryExists());
}

TEST_F(RecoveryTest, AnEndWithNothingUnsavedWritesNothing) {
  const RunEnd end = Run([](ScriptConsole& s) { s.Text("x1").Key(KeyEnter).EndRun(0); });
  EXPECT_EQ(end.code, 128 + SIGHUP);
  EXPECT_NE(end.report.find("the terminal went away"), std::string::npos) << end.report;
  EXPECT_FALSE(RecoveryExists());
  EXPECT_EQ(ReadFileImage("HEBREW.FIL"), original);
}

// A file whose lines a save would place otherwise is rewritten by the first
// save even unedited; that is not an edit to keep.
TEST_F(RecoveryTest, ASettingsFileASaveWouldRewriteIsNoUnsavedEdit) {
  const HebrewFile sample = SampleHebrewFile();
  sample.Write();
  const RunEnd end = Run([](ScriptConsole& s) { s.Idle().Text("x").Idle().EndRun(SIGHUP); });
  EXPECT_EQ(end.code, 128 + SIGHUP);
  EXPECT_NE(end.report.find("nothing was left unsaved"), std::string::npos) << end.report;
  EXPECT_FALSE(RecoveryExists());
  EXPECT_EQ(ReadFileImage("HEBREW.FIL"), sample.bytes);
}

// The recovery file of a run that typed into the first panel.
class OfferTest : public RecoveryTest {
 protected:
  std::vector<Byte> kept, savedInOneRun;
  void SetUp() override {
    RecoveryTest::SetUp();
    Run([](ScriptConsole& s) {
      s.Text("x1");
      Keys(s, {KeyEnter, KeyEnter});
      s.Text("Kept").EndRun(SIGHUP);
    });
    kept = Recovery();
    ASSERT_FALSE(kept.empty());
    fs::rename("HEBREW.FIL.recover", "aside");
    Run([](ScriptConsole& s) {
      s.Text("x1");
      Keys(s, {KeyEnter, KeyEnter});
      s.Text("Kept").Key(KeyEsc).Key(KeyEsc).Key(KeyEsc);
    });
    savedInOneRun = ReadFileImage("HEBREW.FIL");
    WriteFileImage("HEBREW.FIL", original);
    fs::rename("aside", "HEBREW.FIL.recover");
    // The settings file older than the recovery file, as after a hang-up.
    struct timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 60, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, "HEBREW.FIL", times, 0), 0);
  }
};

TEST_F(OfferTest, ContinueMakesTheKeptEditsThisRunsAndEscSavesThem) {
  const RunEnd end = Run([](ScriptConsole& s) { s.Key(KeyEnter).Text("x").Key(KeyEsc); });
  EXPECT_EQ(end.code, -1) << end.report;
  ASSERT_GE(cut.shots.size(), 2u);
  EXPECT_TRUE(ShotShows(0, "They were kept in HEBREW.FIL.recover ("));
  EXPECT_FALSE(ShotShows(0, "has changed since"));
  EXPECT_TRUE(ShotShows(1, "Press any key to continue"));  // the title comes after the answer
  EXPECT_EQ(ReadFileImage("HEBREW.FIL"), savedInOneRun);
  EXPECT_EQ(ReadFileImage("HEBREW.BAK"), original);
  EXPECT_FALSE(RecoveryExists());
}

TEST_F(OfferTest, DiscardRemovesTheFileAndLeavesTheSettingsAsTheyWere) {
  const RunEnd end = Run([](ScriptConsole& s) { s.Key(KeyRight).Key(KeyEnter).Text("x").Key(KeyEsc); });
  EXPECT_EQ(end.code, -1) << end.report;
  EXPECT_FALSE(RecoveryExists());
  EXPECT_EQ(ReadFileImage("HEBREW.FIL"), original);
}

TEST_F(OfferTest, LaterOrEscEndsLeavingBothFiles) {
  for (KeyCode answer : {KeyCode{'L'}, KeyEsc}) {
    const RunEnd end = Run([answer](ScriptConsole& s) { s.Key(answer).Key(KeyEnter); });
    EXPECT_EQ(end.code, 0) << end.report;
    EXPECT_NE(end.report.find("are as they were"), std::string::npos) << end.report;
    EXPECT_EQ(Recovery(), kept);
    EXPECT_EQ(ReadFileImage("HEBREW.FIL"), original);
  }
}

TEST_F(OfferTest, AnEndWhileAskingKeepsTheFileAsItWas) {
  const RunEnd end = Run([](ScriptConsole& s) { s.Idle().Key(KeyRight).EndRun(SIGHUP); });
  EXPECT_EQ(end.code, 128 + SIGHUP);
  EXPECT_NE(end.report.find("stay there for the next start"), std::string::npos) << end.report;
  EXPECT_EQ(Recovery(), kept);
  EXPECT_EQ(ReadFileImage("HEBREW.FIL"), original);
}

TEST_F(OfferTest, ARecoveryFileOlderThanTheSettingsFileSaysSo) {
  struct timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, "HEBREW.FIL.recover", times, 0), 0);
  Run([](ScriptConsole& s) { s.Key(KeyEsc); });
  ASSERT_FALSE(cut.shots.empty());
  EXPECT_TRUE(ShotShows(0, "HEBREW.FIL has changed since ("));
  EXPECT_TRUE(ShotShows(0, "continuing puts those edits over its later changes."));
}

TEST_F(OfferTest, ADamagedRecoveryFileIsReportedAndKept) {
  std::vector<Byte> damaged = kept;
  damaged.resize(100);  // the sections lie past its end
  WriteFileImage("HEBREW.FIL.recover", damaged);
  const RunEnd end = Run([](ScriptConsole&) {});
  EXPECT_EQ(end.code, 100);
  EXPECT_NE(end.report.find("HEBREW.FIL.recover"), std::string::npos) << end.report;
  EXPECT_NE(end.report.find("left as it is"), std::string::npos) << end.report;
  EXPECT_TRUE(cut.shots.empty());
  EXPECT_EQ(Recovery(), damaged);
  EXPECT_EQ(ReadFileImage("HEBREW.FIL"), original);
}

TEST_F(RecoveryTest, TheRecoveryFileHasTheSettingsFilesMode) {
  ASSERT_EQ(chmod("HEBREW.FIL", 0640), 0);
  Run([](ScriptConsole& s) {
    s.Text("x1");
    Keys(s, {KeyEnter, KeyEnter});
    s.Text("M").EndRun(SIGQUIT);
  });
  struct stat st {};
  ASSERT_EQ(stat("HEBREW.FIL.recover", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

}  // namespace
