// The settings editor in tmux ended from outside in the middle of an edit: a
// hang-up, SIGTERM, a killed pane, a kill -9 after a pause. The edits are kept
// in HEBREW.FIL.recover (what the save would have written, byte for byte),
// HEBREW.FIL is not touched, and the next start offers them.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/drillsetsteps.h"
#include "tests/e2e/tmuxsession.h"
#include "tests/support/testkit.h"

namespace fs = std::filesystem;

namespace {

const fs::path samplePath = fs::path(DRILL_BINARY_DIR) / "samples" / "HEBREW.FIL";

// An edit on one of the editors, from the title screen on: the keys that open
// it, the text typed, and the keys that leave it and save in a run that goes on.
struct EditorEdit {
  const char* name;
  std::vector<std::string> open;
  const char* typed;
  std::vector<std::string> leave;
};

const EditorEdit panel{"Panel", {"1", "Enter", "Enter"}, "KEPT", {"Escape", "Escape", "Escape"}};
const EditorEdit helpPage{"HelpPage", {"2", "Enter", "Enter"}, "KEPT", {"Escape", "Escape", "Escape"}};
const EditorEdit promptField{"PromptField", {"4", "Enter", "Enter"}, "KEPT", {"Enter", "Escape", "Escape"}};

bool Ended(pid_t pid) {
  if (::kill(pid, 0) != 0) return errno == ESRCH;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z' || line[close + 2] == 'X';
}

// The screen's rows run together, so a report wrapped at the 80th column reads whole.
std::string Unwrapped(std::string screen) {
  std::erase(screen, '\n');
  return screen;
}

class RecoveryE2E : public ::testing::Test {
 protected:
  ScratchFolder scratch;
  fs::path folder = scratch.Path();
  std::vector<Byte> original;

  void SetUp() override {
    ASSERT_TRUE(fs::exists(samplePath)) << samplePath << " is built with the sample settings";
    fs::copy_file(samplePath, folder / "HEBREW.FIL");
    original = ReadFileImage(folder / "HEBREW.FIL");
  }

  // drillset in its own folder, its process id written to drillset.pid.
  std::unique_ptr<TmuxSession> Start(const fs::path& dir) {
    fs::remove(dir / "drillset.pid");
    return std::make_unique<TmuxSession>(dir.string(),
                                         "sh -c 'echo $$ > drillset.pid; exec " + ProgramPath("drillset") + "'");
  }
  static pid_t PidIn(const fs::path& dir) {
    pid_t pid = 0;
    for (int i = 0; i < 250 && pid <= 0; ++i) {
      std::ifstream(dir / "drillset.pid") >> pid;
      if (pid <= 0) ::usleep(20000);
    }
    return pid;
  }

  // From the start to the edit typed and on the screen.
  static ::testing::AssertionResult TypeEdit(TmuxSession& s, const EditorEdit& e) {
    if (::testing::AssertionResult title = PassTitle(s); !title) return title;
    s.SendKeys(e.open);
    s.Type(e.typed);
    if (!s.WaitForText(e.typed))
      return ::testing::AssertionFailure() << "the typed text does not show\n" << s.Capture();
    return ::testing::AssertionSuccess();
  }

  // The same edit made in one run and saved: what HEBREW.FIL holds then.
  std::vector<Byte> SavedInOneRun(const EditorEdit& e) {
    const fs::path dir = folder / "one-run";
    fs::create_directory(dir);
    fs::copy_file(samplePath, dir / "HEBREW.FIL");
    auto s = Start(dir);
    EXPECT_TRUE(TypeEdit(*s, e));
    s->SendKeys(e.leave);
    int status = -1;
    EXPECT_TRUE(s->WaitForExit(status)) << s->Capture();
    EXPECT_EQ(status, 0);
    return ReadFileImage(dir / "HEBREW.FIL");
  }

  std::vector<Byte> Recovery() { return ReadFileImage(folder / "HEBREW.FIL.recover"); }
};

struct EndedEdit {
  EditorEdit edit;
  int sig;
  const char* signalName;
};
void PrintTo(const EndedEdit& c, std::ostream* os) { *os << c.edit.name << " SIG" << c.signalName; }

class EndedBySignal : public RecoveryE2E, public ::testing::WithParamInterface<EndedEdit> {};

TEST_P(EndedBySignal, KeepsTheEditUnderWayAndLeavesTheSettingsFile) {
  const EndedEdit& c = GetParam();
  auto s = Start(folder);
  ASSERT_TRUE(TypeEdit(*s, c.edit));
  const pid_t pid = PidIn(folder);
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, c.sig), 0);
  int status = -1;
  ASSERT_TRUE(s->WaitForExit(status)) << s->Capture();
  EXPECT_EQ(status, 128 + c.sig);
  EXPECT_NE(Unwrapped(s->Capture()).find("the unsaved edits were kept in HEBREW.FIL.recover"), std::string::npos)
      << s->Capture();
  EXPECT_EQ(s->Format("#{alternate_on}"), "0");  // the terminal was given back
  EXPECT_EQ(ReadFileImage(folder / "HEBREW.FIL"), original);
  const std::vector<Byte> kept = Recovery();
  EXPECT_NE(kept, original);
  EXPECT_EQ(kept, SavedInOneRun(c.edit));
}

INSTANTIATE_TEST_SUITE_P(Editors, EndedBySignal,
                         ::testing::Values(EndedEdit{panel, SIGHUP, "HUP"}, EndedEdit{panel, SIGTERM, "TERM"},
                                           EndedEdit{helpPage, SIGHUP, "HUP"}, EndedEdit{helpPage, SIGTERM, "TERM"},
                                           EndedEdit{promptField, SIGHUP, "HUP"},
                                           EndedEdit{promptField, SIGTERM, "TERM"}),
                         [](const auto& info) { return std::string(info.param.edit.name) + info.param.signalName; });

// The terminal itself goes: the pane is killed, as a closed window or a
// dropped connection takes it.
TEST_F(RecoveryE2E, AKilledPaneKeepsTheEdit) {
  auto s = Start(folder);
  ASSERT_TRUE(TypeEdit(*s, panel));
  const pid_t pid = PidIn(folder);
  ASSERT_GT(pid, 0);
  s->KillPane();
  for (int i = 0; i < 250 && !Ended(pid); ++i) ::usleep(20000);
  ASSERT_TRUE(Ended(pid));
  EXPECT_EQ(ReadFileImage(folder / "HEBREW.FIL"), original);
  EXPECT_EQ(Recovery(), SavedInOneRun(panel));
}

// Nothing ends in order here: what the pause kept is all there is.
TEST_F(RecoveryE2E, AKill9AfterAPauseFindsTheEditKept) {
  auto s = Start(folder);
  ASSERT_TRUE(TypeEdit(*s, promptField));
  const pid_t pid = PidIn(folder);
  ASSERT_GT(pid, 0);
  for (int i = 0; i < 500 && !fs::exists(folder / "HEBREW.FIL.recover"); ++i) ::usleep(20000);
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  int status = -1;
  ASSERT_TRUE(s->WaitForExit(status));
  EXPECT_EQ(status, 128 + SIGKILL);
  EXPECT_EQ(ReadFileImage(folder / "HEBREW.FIL"), original);
  EXPECT_EQ(Recovery(), SavedInOneRun(promptField));
}

struct OfferAnswer {
  const char* name;
  std::vector<std::string> keys;
};
void PrintTo(const OfferAnswer& c, std::ostream* os) { *os << c.name; }

class NextStart : public RecoveryE2E, public ::testing::WithParamInterface<OfferAnswer> {
 protected:
  std::vector<Byte> kept;
  void SetUp() override {
    RecoveryE2E::SetUp();
    auto s = Start(folder);
    ASSERT_TRUE(TypeEdit(*s, panel));
    ASSERT_EQ(::kill(PidIn(folder), SIGHUP), 0);
    int status = -1;
    ASSERT_TRUE(s->WaitForExit(status));
    kept = Recovery();
    ASSERT_FALSE(kept.empty());
  }
};

TEST_P(NextStart, OffersTheKeptEditsFirst) {
  const std::string answer = GetParam().name;
  auto s = Start(folder);
  ASSERT_TRUE(s->WaitForText("What now :")) << s->Capture();
  EXPECT_NE(s->Capture().find("They were kept in HEBREW.FIL.recover ("), std::string::npos) << s->Capture();
  EXPECT_EQ(s->Capture().find("Press any key to continue"), std::string::npos);
  s->SendKeys(GetParam().keys);
  int status = -1;
  if (answer == "Continue") {
    ASSERT_TRUE(PassTitle(*s));
    ASSERT_TRUE(QuitFromMenu(*s));
    EXPECT_EQ(ReadFileImage(folder / "HEBREW.FIL"), SavedInOneRun(panel));
    EXPECT_FALSE(fs::exists(folder / "HEBREW.FIL.recover"));
  } else if (answer == "Discard") {
    ASSERT_TRUE(PassTitle(*s));
    ASSERT_TRUE(QuitFromMenu(*s));
    EXPECT_EQ(ReadFileImage(folder / "HEBREW.FIL"), original);
    EXPECT_FALSE(fs::exists(folder / "HEBREW.FIL.recover"));
  } else {
    ASSERT_TRUE(s->WaitForExit(status)) << s->Capture();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFileImage(folder / "HEBREW.FIL"), original);
    EXPECT_EQ(Recovery(), kept);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, NextStart,
                         ::testing::Values(OfferAnswer{"Continue", {"Enter"}},
                                           OfferAnswer{"Discard", {"Right", "Enter"}},
                                           OfferAnswer{"Later", {"l", "Enter"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
