// The terminal backend in a real terminal (tmux): key reports, code pages,
// resizing, and the terminal restored however the program ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/tmuxsession.h"
#include "tests/support/testkit.h"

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
    {{"F1"}, "00 3B"},
    {{"F10"}, "00 44"},
    {{"Home"}, "00 47"},
    {{"Up"}, "00 48"},
    {{"PPage"}, "00 49"},
    {{"Left"}, "00 4B"},
    {{"Right"}, "00 4D"},
    {{"End"}, "00 4F"},
    {{"Down"}, "00 50"},
    {{"NPage"}, "00 51"},
    {{"IC"}, "00 52"},
    {{"DC"}, "00 53"},
    {{"Enter"}, "0D"},
    {{"BSpace"}, "08"},
    {{"C-h"}, "08"},
    {{"C-c"}, "03"},
    {{"Tab"}, "09"},
    {{"Escape"}, "1B"},
    {{"Escape", "Escape"}, "1B 1B"},
    {{"a", "Z"}, "61 5A"},
    {{"M-a"}, "00 1E"},
};

const KeyCase modifiedKeys[] = {
    {{"F11"}, "00 85"},  {{"F12"}, "00 86"},    {{"S-F1"}, "00 54"},    {{"C-F1"}, "00 5E"},
    {{"M-F1"}, "00 68"}, {{"C-Left"}, "00 73"}, {{"M-Up"}, "00 98"},    {{"S-Left"}, "00 CB"},
    {{"S-Up"}, "00 C8"}, {{"S-Down"}, "00 D0"}, {{"S-Right"}, "00 CD"},
};

void CheckKeys(TmuxSession& session, const KeyCase* begin, const KeyCase* end, bool literal = false) {
  for (const KeyCase* c = begin; c != end; ++c) {
    std::string shown;
    for (unsigned char ch : c->keys[0]) shown += ch == 27 ? std::string("ESC") : std::string(1, static_cast<char>(ch));
    EXPECT_EQ(EchoOf(session, c->keys, literal), c->report + " ") << (literal ? shown : c->keys[0]);
  }
}

// Raw bytes as the common terminals send their keys: the same PC reports
// whatever the terminal type says.
const KeyCase rawKeys[] = {
    {{"\x1b[A"}, "00 48"},
    {{"\x1b[B"}, "00 50"},
    {{"\x1b[C"}, "00 4D"},
    {{"\x1b[D"}, "00 4B"},
    {{"\x1bOA"}, "00 48"},
    {{"\x1bOB"}, "00 50"},
    {{"\x1bOC"}, "00 4D"},
    {{"\x1bOD"}, "00 4B"},
    {{"\x1b[H"}, "00 47"},
    {{"\x1b[F"}, "00 4F"},
    {{"\x1b[1~"}, "00 47"},
    {{"\x1b[4~"}, "00 4F"},
    {{"\x1b[7~"}, "00 47"},
    {{"\x1b[8~"}, "00 4F"},
    {{"\x1bOH"}, "00 47"},
    {{"\x1bOF"}, "00 4F"},
    {{"\x1b[2~"}, "00 52"},
    {{"\x1b[3~"}, "00 53"},
    {{"\x1b[5~"}, "00 49"},
    {{"\x1b[6~"}, "00 51"},
    {{"\x1bOP"}, "00 3B"},
    {{"\x1bOQ"}, "00 3C"},
    {{"\x1bOR"}, "00 3D"},
    {{"\x1bOS"}, "00 3E"},
    {{"\x1b[11~"}, "00 3B"},
    {{"\x1b[12~"}, "00 3C"},
    {{"\x1b[13~"}, "00 3D"},
    {{"\x1b[14~"}, "00 3E"},
    {{"\x1b[15~"}, "00 3F"},
    {{"\x1b[17~"}, "00 40"},
    {{"\x1b[18~"}, "00 41"},
    {{"\x1b[19~"}, "00 42"},
    {{"\x1b[20~"}, "00 43"},
    {{"\x1b[21~"}, "00 44"},
    {{"\x1b[23~"}, "00 85"},
    {{"\x1b[24~"}, "00 86"},
    {{"\x1b[[A"}, "00 3B"},
    {{"\x1b[[B"}, "00 3C"},
    {{"\x1b[[C"}, "00 3D"},
    {{"\x1b[[D"}, "00 3E"},
    {{"\x1b[[E"}, "00 3F"},
    {{"\x1bOM"}, "0D"},
    {{"\x1bOp"}, "30"},
    {{"\x1bOy"}, "39"},
    {{"\x1bOk"}, "2B"},
    {{"\x1bOm"}, "2D"},
    {{"\x1bOj"}, "2A"},
    {{"\x1bOo"}, "2F"},
    {{"\x1bOn"}, "2E"},
    {{"\x1b[1;5A"}, "00 8D"},
    {{"\x1b[1;5D"}, "00 73"},
    {{"\x1b[1;3B"}, "00 A0"},
    {{"\x1b[5;5~"}, "00 84"},
    {{"\x1b[1;2P"}, "00 54"},
    {{"\x1b[1;5P"}, "00 5E"},
    {{"\x1b[a"}, "00 C8"},
    {{"\x1bOd"}, "00 73"},
    {{"\x1b[2^"}, "00 92"},
    {{"\x1b[Z"}, "00 0F"},
    {{"\x7f"}, "08"},
    {{"\r"}, "0D"},
    // Esc just before a key in one read (GNU screen, tmux, a slow link): both.
    {{"\x1b\x1bOA"}, "1B 00 48"},
    {{"\x1b\r"}, "1B 0D"},
    // The unambiguous reports: kitty's (Esc, Alt+a, Ctrl+c, the keypad) and
    // xterm's modifyOtherKeys (Alt+a).
    {{"\x1b[27u"}, "1B"},
    {{"\x1b[97;3u"}, "00 1E"},
    {{"\x1b[99;5u"}, "03"},
    {{"\x1b[57401u"}, "32"},
    {{"\x1b[27;3;97~"}, "00 1E"},
    // A pasted block: typed characters and Enter, nothing that acts as a key.
    {{"\x1b[200~a\x1b[Ab\rc\x1b[201~"}, "61 5B 41 62 0D 63"},
};

const char* const terminalTypes[] = {"tmux-256color", "screen-256color", "xterm-256color", "xterm", "linux", "vt100"};

std::string TermName(const testing::TestParamInfo<const char*>& info) { return TestName(info.param); }

class KeysOnTerminal : public testing::TestWithParam<const char*> {};

TEST_P(KeysOnTerminal, ArriveAsPcReports) {
  WorkDir dir(std::string("keys-") + GetParam());
  TmuxSession session(dir.path, ProgramPath("keyecho"), {{"TERM", GetParam()}});
  ASSERT_TRUE(session.WaitForText("keyecho ready"));
  CheckKeys(session, std::begin(plainKeys), std::end(plainKeys));
  CheckKeys(session, std::begin(modifiedKeys), std::end(modifiedKeys));
  CheckKeys(session, std::begin(rawKeys), std::end(rawKeys), true);
  session.SendKeys({"q"});
  int status = -1;
  ASSERT_TRUE(session.WaitForExit(status));
  EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Terminals, KeysOnTerminal, testing::ValuesIn(terminalTypes), TermName);

// The screens of the settings editor, one per step: title, menu (after
// keypad Enter), help, menu again, a list (keypad Enter on the first item),
// and what is left on the terminal at the end.
struct Shot {
  std::vector<std::string> lines;
  TermScreen cells;
};

std::vector<Shot> EditorScreens(const std::string& terminal) {
  WorkDir dir("screens-" + terminal);
  std::filesystem::copy_file(std::filesystem::path(DRILL_BINARY_DIR) / "samples" / "HEBREW.FIL",
                             std::filesystem::path(dir.path) / "HEBREW.FIL");
  TmuxSession session(dir.path, ProgramPath("drillset"), {{"TERM", terminal}});
  std::vector<Shot> shots;
  auto shoot = [&](const std::string& waitFor) {
    EXPECT_TRUE(session.WaitForText(waitFor)) << waitFor;
    shots.push_back({session.Lines(), Cells(session)});
  };
  shoot(" Press any key to continue");
  session.Type("\x1bOM");
  shoot("or a # to select.");
  session.SendKeys({"F1"});
  shoot("[SPACE] to exit help.");
  session.SendKeys({"Escape"});
  shoot("or a # to select.");
  session.Type("\x1bOM");
  shoot("[RETURN] to edit.");
  session.SendKeys({"Escape"});
  shoot("or a # to select.");
  session.SendKeys({"Escape"});
  int status = -1;
  EXPECT_TRUE(session.WaitForExit(status));
  EXPECT_EQ(status, 0);
  shots.push_back({session.Lines(), Cells(session)});
  return shots;
}

class ScreensOnTerminal : public testing::TestWithParam<const char*> {};

// Every terminal type shows the same glyphs in every cell; colour terminals
// the same PC colours (8-colour ones bright as bold), a terminal without
// colour bright as bold and a background as reverse.
TEST_P(ScreensOnTerminal, AreTheSameCellForCell) {
  const std::string terminal = GetParam();
  static const std::vector<Shot> reference = EditorScreens("tmux-256color");
  const std::vector<Shot> shots = EditorScreens(terminal);
  ASSERT_EQ(shots.size(), reference.size());
  const bool colour = terminal != "vt100";
  for (std::size_t i = 0; i < shots.size(); ++i) {
    SCOPED_TRACE("screen " + std::to_string(i));
    EXPECT_EQ(shots[i].lines, reference[i].lines);
    int differing = 0;
    for (int y = 0; y < 25; ++y) {
      for (int x = 0; x < 80; ++x) {
        const TermCell& got = shots[i].cells[y][x];
        const TermCell& want = reference[i].cells[y][x];
        if (!got.captured || !want.captured) continue;
        // A blank shows no foreground (an erase may leave the default one).
        const bool blank = got.glyph == " " && want.glyph == " ";
        bool same = colour
                        ? (blank || PcForeground(got) == PcForeground(want)) && PcBackground(got) == PcBackground(want)
                        : (blank || got.bold == (PcForeground(want) >= 8)) && got.reverse == (PcBackground(want) > 0);
        same = same && (blank || got.blink == want.blink);
        if (!same && ++differing <= 3) ADD_FAILURE() << "cell " << x + 1 << "," << y + 1;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, ScreensOnTerminal, testing::ValuesIn(terminalTypes), TermName);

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
  // Dropped with a bell: the user cannot see what it would act on.
  session.SendKeys({"x"});
  usleep(200000);
  session.Resize(80, 25);
  EXPECT_TRUE(session.WaitForText("keyecho ready"));
  session.SendKeys({"w"});
  EXPECT_TRUE(session.WaitForText("77"));
  EXPECT_EQ(Echoed(session), "77 ");
  EXPECT_EQ(session.Lines()[0].substr(0, 13), "keyecho ready");
  EXPECT_EQ(session.Capture().find("Please enlarge"), std::string::npos);

  // A larger terminal shows the screen at its top left.
  session.Resize(100, 30);
  session.SendKeys({"y"});
  EXPECT_TRUE(session.WaitForText("77 79"));
  std::string capture = session.Capture();
  EXPECT_EQ(capture.rfind("keyecho ready", 0), 0u);
  int column = 0, row = 0;
  ASSERT_TRUE(session.Cursor(column, row));
  EXPECT_EQ(row, 3);
  EXPECT_EQ(column, 7);
}

// A terminal type that is not known, or that cannot place the cursor, ends
// the program with run-time error 5 and says why.
TEST(TerminalEndToEnd, UnusableTerminalTypesAreRefused) {
  const std::pair<const char*, const char*> cases[] = {
      {"nosuchterm", "Runtime error 5: the terminal type \"nosuchterm\" is not known"},
      {"dumb", "Runtime error 5: the terminal type \"dumb\" cannot place the cursor"},
  };
  for (const auto& [terminal, report] : cases) {
    SCOPED_TRACE(terminal);
    WorkDir dir(std::string("refused-") + terminal);
    TmuxSession session(dir.path, ProgramPath("keyecho"), {{"TERM", terminal}});
    int status = -1;
    ASSERT_TRUE(session.WaitForExit(status));
    EXPECT_EQ(status, 5);
    EXPECT_NE(session.Capture().find(report), std::string::npos) << session.Capture();
  }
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
  EXPECT_EQ(lines[25].rfind("keyecho: Runtime error 101: asked for by the test", 0), 0u) << session.Capture();
  int column = 0, row = 0;
  ASSERT_TRUE(session.Cursor(column, row));
  EXPECT_EQ(row, 27);
  EXPECT_EQ(session.Format("#{alternate_on}"), "0");
}

struct SignalCase {
  int sig;
  const char* name;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << "SIG" << c.name; }

class FatalSignal : public testing::TestWithParam<SignalCase> {};

// Starts keyecho in a shell that records its pid and, once it has ended, the
// line discipline it left.
struct SignalledSession {
  WorkDir work;
  TmuxSession session;
  pid_t pid = 0;
  explicit SignalledSession(const std::string& name)
      : work(name),
        session(work.path, "sh -c 'echo $$ > pid; exec " + ProgramPath("keyecho") + "'; stty -a > stty; sleep 30") {}
  bool Start() {
    if (!session.WaitForText("keyecho ready")) return false;
    pid = std::atoi(ReadText(work.path + "/pid").c_str());
    return pid > 0;
  }
  std::string Stty() {
    for (int i = 0; i < 250 && ReadText(work.path + "/stty").find("echo") == std::string::npos; ++i) usleep(20000);
    return ReadText(work.path + "/stty");
  }
};

// A fatal signal restores the terminal (modes and line discipline) before
// the default action ends the program. (SIGXFSZ is not one: the programs
// ignore it, so that a write past the file size limit fails as any other.)
TEST_P(FatalSignal, RestoresTheTerminal) {
  SignalledSession s(GetParam().name);
  ASSERT_TRUE(s.Start());
  EXPECT_EQ(s.session.Format("#{keypad_cursor_flag}"), "1");
  // The keypad stays numeric: its keys are what they say (PuTTY's / * - are
  // F2..F4 in application keypad mode).
  EXPECT_EQ(s.session.Format("#{keypad_flag}"), "0");
  ASSERT_EQ(kill(s.pid, GetParam().sig), 0);
  std::string stty = s.Stty();
  for (const char* mode : {"icanon", "echo", "isig", "icrnl"}) EXPECT_TRUE(HasWord(stty, mode)) << mode << "\n" << stty;
  EXPECT_EQ(s.session.Format("#{alternate_on}"), "0");
  EXPECT_EQ(s.session.Format("#{keypad_cursor_flag}"), "0");
  EXPECT_EQ(s.session.Format("#{cursor_flag}"), "1");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, FatalSignal,
    testing::Values(SignalCase{SIGTERM, "TERM"}, SignalCase{SIGHUP, "HUP"}, SignalCase{SIGINT, "INT"},
                    SignalCase{SIGQUIT, "QUIT"}, SignalCase{SIGSEGV, "SEGV"}, SignalCase{SIGABRT, "ABRT"},
                    SignalCase{SIGUSR1, "USR1"}, SignalCase{SIGUSR2, "USR2"}, SignalCase{SIGPIPE, "PIPE"},
                    SignalCase{SIGALRM, "ALRM"}, SignalCase{SIGXCPU, "XCPU"}, SignalCase{SIGPROF, "PROF"},
                    SignalCase{SIGSYS, "SYS"}, SignalCase{SIGTRAP, "TRAP"}, SignalCase{SIGVTALRM, "VTALRM"},
                    SignalCase{SIGIO, "IO"}, SignalCase{SIGRTMIN, "RTMIN"}),
    NamedCase{});

// Suspended, the program hands the terminal back (cursor keys, keypad,
// implicit bidi); continued, it takes it again and draws its screen.
TEST(TerminalEndToEnd, SuspendHandsTheTerminalBackAndContinueRedraws) {
  WorkDir dir("suspend");
  // A shell with job control, as a user's: Enter at its prompt continues the
  // program in the foreground.
  TmuxSession session(dir.path, "sh -c 'set -m; " + ProgramPath("keyecho") + " & echo $! > pid; fg; read x; fg'");
  ASSERT_TRUE(session.WaitForText("keyecho ready"));
  pid_t pid = std::atoi(ReadText(dir.path + "/pid").c_str());
  ASSERT_GT(pid, 0);
  session.SendKeys({"a"});
  ASSERT_TRUE(session.WaitForText("61"));
  ASSERT_EQ(kill(pid, SIGTSTP), 0);
  for (int i = 0; i < 250 && session.Format("#{keypad_cursor_flag}") != "0"; ++i) usleep(20000);
  EXPECT_EQ(session.Format("#{keypad_cursor_flag}"), "0");
  EXPECT_EQ(session.Format("#{cursor_flag}"), "1");
  session.SendKeys({"Enter"});
  for (int i = 0; i < 250 && session.Format("#{keypad_cursor_flag}") != "1"; ++i) usleep(20000);
  EXPECT_EQ(session.Format("#{keypad_cursor_flag}"), "1");
  EXPECT_TRUE(session.WaitForText("keyecho ready"));
  EXPECT_TRUE(session.WaitForText("61"));
  // Keys still arrive in the program's modes.
  session.SendKeys({"F1"});
  EXPECT_TRUE(session.WaitForText("61 00 3B"));
  session.SendKeys({"q"});
  int status = -1;
  ASSERT_TRUE(session.WaitForExit(status));
  EXPECT_EQ(status, 0);
}

// Ctrl+Z reported by kitty's key protocol (which the programs ask for)
// suspends as the key's own byte does.
TEST(TerminalEndToEnd, CtrlZAsAKeyReportSuspends) {
  WorkDir dir("ctrlzreport");
  TmuxSession session(dir.path, "sh -c 'set -m; " + ProgramPath("keyecho") + "; echo stopped-here; read x; fg'");
  ASSERT_TRUE(session.WaitForText("keyecho ready"));
  session.Type("\x1b[122;5u");
  ASSERT_TRUE(session.WaitForText("stopped-here"));
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("keyecho ready"));
  EXPECT_EQ(EchoOf(session, {"a"}), "61 ");
  session.SendKeys({"q"});
  int status = -1;
  ASSERT_TRUE(session.WaitForExit(status));
  EXPECT_EQ(status, 0);
}

// Ctrl+Z at the keyboard suspends the program as in any other program of the
// shell; the shell's report of the stop lands below the screen, not over it,
// and continued, the screen is drawn again. Ctrl+C and Ctrl+\ stay keys:
// they must not end a run and lose its edits.
TEST(TerminalEndToEnd, CtrlZSuspendsBelowTheScreenWhileCtrlCStaysAKey) {
  WorkDir dir("ctrlz");
  TmuxSession session(dir.path, "sh -c 'set -m; " + ProgramPath("keyecho") + "; echo stopped-here; read x; fg'");
  ASSERT_TRUE(session.WaitForText("keyecho ready"));
  EXPECT_EQ(EchoOf(session, {"C-c", "C-\\"}), "03 1C ");
  session.SendKeys({"C-z"});
  ASSERT_TRUE(session.WaitForText("stopped-here"));
  std::vector<std::string> lines = session.Lines();
  int row = 0;
  while (row < 25 && lines[static_cast<std::size_t>(row)].find("stopped-here") == std::string::npos) ++row;
  // Below the 25 rows: the screen scrolled up to make room, the report on
  // its last rows (the shell's next line under it).
  EXPECT_GE(row, 23) << session.Capture();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("keyecho ready"));
  EXPECT_EQ(session.Lines()[0].rfind("keyecho ready", 0), 0u) << session.Capture();
  EXPECT_EQ(EchoOf(session, {"a"}), "61 ");
  session.SendKeys({"q"});
  int status = -1;
  ASSERT_TRUE(session.WaitForExit(status));
  EXPECT_EQ(status, 0);
}

}  // namespace
