// The terminal backend in a real terminal (tmux): key reports, code pages,
// resizing, and the terminal restored however the program ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/tmuxsession.h"

namespace {

// A scratch directory for one session, removed after it (declare it first).
struct WorkDir {
  std::string path;
  explicit WorkDir(const std::string& name) {
    path = (std::filesystem::temp_directory_path() / ("drill-term-" + name + "-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(path);
  }
  ~WorkDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

std::string ReadText(const std::string& path) {
  std::stringstream s;
  s << std::ifstream(path).rdbuf();
  return s.str();
}

// Row 3 of keyecho: the bytes ReadRawKey gave, as hex, each with a blank.
std::string Echoed(TmuxSession& session) {
  std::string row = session.Lines()[2];
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row.empty() ? row : row + " ";
}

bool HasWord(const std::string& text, const std::string& word) {
  std::istringstream words(text);
  for (std::string w; words >> w;) {
    if (w == word) return true;
  }
  return false;
}

// Sends keys one after another on a cleared row and returns what keyecho
// showed for them (a 'z' marks the end, so a key that gives nothing shows
// as nothing).
// With literal, the keys are byte sequences typed as they stand.
std::string EchoOf(TmuxSession& session, const std::vector<std::string>& keys, bool literal = false) {
  session.SendKeys({"C-l"});
  for (int i = 0; i < 250 && !Echoed(session).empty(); ++i) usleep(20000);
  if (literal) {
    for (const std::string& k : keys) session.Type(k);
  } else {
    session.SendKeys(keys);
  }
  session.SendKeys({"z"});
  session.WaitForText("7A");
  std::string row = Echoed(session);
  return row.size() >= 3 ? row.substr(0, row.size() - 3) : row;
}

struct KeyCase {
  std::vector<std::string> keys;
  std::string report;
};

const KeyCase plainKeys[] = {
    {{"F1"}, "00 3B"},       {{"F10"}, "00 44"},   {{"Home"}, "00 47"},    {{"Up"}, "00 48"},
    {{"PPage"}, "00 49"},    {{"Left"}, "00 4B"},  {{"Right"}, "00 4D"},   {{"End"}, "00 4F"},
    {{"Down"}, "00 50"},     {{"NPage"}, "00 51"}, {{"IC"}, "00 52"},      {{"DC"}, "00 53"},
    {{"Enter"}, "0D"},       {{"BSpace"}, "08"},   {{"C-h"}, "08"},        {{"C-c"}, "03"},
    {{"Tab"}, "09"},         {{"Escape"}, "1B"},   {{"Escape", "Escape"}, "1B 1B"},
    {{"a", "Z"}, "61 5A"},   {{"M-a"}, "00 1E"},
};

const KeyCase modifiedKeys[] = {
    {{"F11"}, "00 85"},      {{"F12"}, "00 86"},   {{"S-F1"}, "00 54"},    {{"C-F1"}, "00 5E"},
    {{"M-F1"}, "00 68"},     {{"C-Left"}, "00 73"}, {{"M-Up"}, "00 98"},   {{"S-Left"}, "00 4B"},
};

void CheckKeys(TmuxSession& session, const KeyCase* begin, const KeyCase* end) {
  for (const KeyCase* c = begin; c != end; ++c) {
    EXPECT_EQ(EchoOf(session, c->keys), c->report + " ") << c->keys[0];
  }
}

TEST(TerminalEndToEnd, KeysArriveAsPcReports) {
  for (const char* terminal : {"tmux-256color", "screen"}) {
    SCOPED_TRACE(terminal);
    WorkDir dir("keys");
    TmuxSession session(dir.path, ProgramPath("keyecho"), {{"TERM", terminal}});
    ASSERT_TRUE(session.WaitForText("keyecho ready"));
    CheckKeys(session, std::begin(plainKeys), std::end(plainKeys));
    if (std::string(terminal) == "tmux-256color") CheckKeys(session, std::begin(modifiedKeys), std::end(modifiedKeys));
    session.SendKeys({"q"});
    int status = -1;
    ASSERT_TRUE(session.WaitForExit(status));
    EXPECT_EQ(status, 0);
  }
}

// What an xterm sends for its keys (in the keypad mode the program sets)
// arrives as the same PC reports.
TEST(TerminalEndToEnd, XtermKeySequencesArriveAsPcReports) {
  WorkDir dir("xterm");
  TmuxSession session(dir.path, ProgramPath("keyecho"), {{"TERM", "xterm-256color"}});
  ASSERT_TRUE(session.WaitForText("keyecho ready"));
  const KeyCase xtermKeys[] = {
      {{"\x1bOP"}, "00 3B"},  {{"\x1b[21~"}, "00 44"}, {{"\x1bOH"}, "00 47"},  {{"\x1bOA"}, "00 48"},
      {{"\x1b[5~"}, "00 49"}, {{"\x1bOD"}, "00 4B"},   {{"\x1bOC"}, "00 4D"},  {{"\x1bOF"}, "00 4F"},
      {{"\x1bOB"}, "00 50"},  {{"\x1b[6~"}, "00 51"},  {{"\x1b[2~"}, "00 52"}, {{"\x1b[3~"}, "00 53"},
      {{"\x7f"}, "08"},       {{"\r"}, "0D"},
  };
  for (const KeyCase& c : xtermKeys) EXPECT_EQ(EchoOf(session, c.keys, true), c.report + " ") << c.report;
  session.SendKeys({"q"});
  int status = -1;
  ASSERT_TRUE(session.WaitForExit(status));
  EXPECT_EQ(status, 0);
}

TEST(TerminalEndToEnd, TypedCharactersThroughTheCodePage) {
  struct Case {
    const char* codePage;
    const char* typed;
    std::string report;
    std::string letters;  // bytes 0x80..0x9A as shown
  };
  const Case cases[] = {
      {"862", "אתé", "80 9A 7A", "אבגדהוזחטיךכלםמןנסעףפץצקרשת"},
      {"437", "אתé", "82 7A", "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    WorkDir dir("codepage");
    TmuxSession session(dir.path, ProgramPath("keyecho"), {{"DRILL_CODEPAGE", c.codePage}});
    ASSERT_TRUE(session.WaitForText("keyecho ready"));
    session.Type(c.typed);
    session.SendKeys({"z"});
    EXPECT_TRUE(session.WaitForText("7A"));
    EXPECT_EQ(Echoed(session), c.report + " ");
    session.SendKeys({"h"});
    EXPECT_TRUE(session.WaitForText(c.letters));
    EXPECT_EQ(Columns(session.Lines()[24], 1, 27), c.letters);
  }
}

TEST(TerminalEndToEnd, TooSmallATerminalAsksToBeEnlarged) {
  WorkDir dir("resize");
  TmuxSession session(dir.path, ProgramPath("keyecho"));
  ASSERT_TRUE(session.WaitForText("keyecho ready"));
  session.Resize(60, 20);
  EXPECT_TRUE(session.WaitForText("Please enlarge the terminal to at least 80 columns"));
  EXPECT_EQ(session.Capture().find("keyecho ready"), std::string::npos);
  session.SendKeys({"x"});  // held until the screen fits
  session.Resize(80, 25);
  EXPECT_TRUE(session.WaitForText("78"));
  EXPECT_EQ(session.Lines()[0].substr(0, 13), "keyecho ready");
  EXPECT_EQ(session.Capture().find("Please enlarge"), std::string::npos);

  // A larger terminal shows the screen at its top left.
  session.Resize(100, 30);
  session.SendKeys({"y"});
  EXPECT_TRUE(session.WaitForText("78 79"));
  std::string capture = session.Capture();
  EXPECT_EQ(capture.rfind("keyecho ready", 0), 0u);
  int column = 0, row = 0;
  ASSERT_TRUE(session.Cursor(column, row));
  EXPECT_EQ(row, 3);
  EXPECT_EQ(column, 7);
}

// The report starts on a fresh line below the 25 rows: the pane is taller
// here, so that nothing scrolls away and the whole screen can be seen above.
TEST(TerminalEndToEnd, ARunTimeErrorLeavesTheScreenWholeAndTheReportBelowIt) {
  WorkDir dir("error");
  TmuxSession session(dir.path, ProgramPath("keyecho"));
  ASSERT_TRUE(session.WaitForText("keyecho ready"));
  session.Resize(80, 28);
  session.SendKeys({"a", "h", "e"});  // 'h' fills the last row
  int status = -1;
  ASSERT_TRUE(session.WaitForExit(status));
  EXPECT_EQ(status, 101);
  std::vector<std::string> lines = session.Lines();
  ASSERT_EQ(lines.size(), 28u) << session.Capture();
  EXPECT_EQ(lines[0].substr(0, 13), "keyecho ready");
  EXPECT_EQ(lines[2].substr(0, 3), "61 ");
  EXPECT_EQ(Columns(lines[24], 1, 2), "\u05D0\u05D1");
  EXPECT_EQ(lines[25].rfind("Runtime error 101: asked for by the test", 0), 0u) << session.Capture();
  int column = 0, row = 0;
  ASSERT_TRUE(session.Cursor(column, row));
  EXPECT_EQ(row, 27);
  EXPECT_EQ(session.Format("#{alternate_on}"), "0");
}

// A fatal signal restores the terminal (modes and line discipline) before
// the default action ends the program.
TEST(TerminalEndToEnd, FatalSignalsRestoreTheTerminal) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGSEGV}) {
    SCOPED_TRACE(sig);
    WorkDir work("signal" + std::to_string(sig));
    const std::string& dir = work.path;
    TmuxSession session(dir, "sh -c 'echo $$ > pid; exec " + ProgramPath("keyecho") + "'; stty -a > stty; sleep 30");
    ASSERT_TRUE(session.WaitForText("keyecho ready"));
    pid_t pid = std::atoi(ReadText(dir + "/pid").c_str());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(session.Format("#{alternate_on}"), "1");
    ASSERT_EQ(kill(pid, sig), 0);
    for (int i = 0; i < 250 && ReadText(dir + "/stty").find("echo") == std::string::npos; ++i) usleep(20000);
    std::string stty = ReadText(dir + "/stty");
    for (const char* mode : {"icanon", "echo", "isig", "icrnl"}) EXPECT_TRUE(HasWord(stty, mode)) << mode << "\n" << stty;
    EXPECT_EQ(session.Format("#{alternate_on}"), "0");
    EXPECT_EQ(session.Format("#{keypad_cursor_flag}"), "0");
    EXPECT_EQ(session.Format("#{cursor_flag}"), "1");
  }
}

}  // namespace
