// fontload on a real terminal: the notice, the download to a captured printer,
// and the error box in front of a printer that is not ready or out of paper.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/tmuxsession.h"
#include "tests/support/testkit.h"

namespace fs = std::filesystem;

namespace {

const std::string question = "Would you like to download the font : ";

class FontloadE2E : public ::testing::Test {
 protected:
  ScratchFolder scratch;
  fs::path dir = scratch.Path();
  std::string font;
  void SetUp() override {
    fs::copy_file(fs::path(DRILL_SOURCE_DIR) / "samples/PROHEB.PRO", dir / "PROHEB.PRO");
    font = ReadFileBytes(dir / "PROHEB.PRO");
    ASSERT_FALSE(font.empty());
  }

  std::unique_ptr<TmuxSession> Start(const std::string& printer) {
    return std::make_unique<TmuxSession>(dir.string(), ProgramPath("fontload"),
                                         std::vector<std::pair<std::string, std::string>>{{"DRILL_PRINTER", printer}});
  }

  static std::string Row(TmuxSession& s, int y, int x1, int x2) { return Columns(s.Lines()[y - 1], x1, x2); }
};

TEST_F(FontloadE2E, EnterSendsTheFontByteForByte) {
  fs::path printer = dir / "printer.out";
  auto s = Start(printer.string());
  ASSERT_TRUE(s->WaitForText(question)) << s->Capture();
  EXPECT_EQ(Row(*s, 15, 52, 58), "Yes  No");
  s->SendKeys({"Enter"});
  int status = -1;
  ASSERT_TRUE(s->WaitForExit(status)) << s->Capture();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFileBytes(printer), font);
  EXPECT_EQ(Row(*s, 7, 12, 57), "In order for the Hebrew drill program to print");
  EXPECT_EQ(Row(*s, 15, 50, 68), std::string(19, ' '));
}

// What a print command writes stays off the screen.
TEST_F(FontloadE2E, EnterPipesTheFontIntoAPrintCommand) {
  auto s = Start("|cat > queued; echo request id is lp-7; echo warning >&2");
  ASSERT_TRUE(s->WaitForText(question)) << s->Capture();
  s->SendKeys({"Enter"});
  int status = -1;
  ASSERT_TRUE(s->WaitForExit(status)) << s->Capture();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFileBytes(dir / "queued"), font);
  EXPECT_EQ(s->Capture().find("request id"), std::string::npos) << s->Capture();
  EXPECT_EQ(s->Capture().find("warning"), std::string::npos) << s->Capture();
  EXPECT_EQ(Row(*s, 7, 12, 57), "In order for the Hebrew drill program to print");
}

TEST_F(FontloadE2E, FailingPrintCommandIsAGeneralFailureAndTheAbortSaysWhy) {
  auto s = Start("|cat > /dev/null; echo lp: no such queue >&2; exit 1");
  ASSERT_TRUE(s->WaitForText(question)) << s->Capture();
  s->Resize(80, 28);
  s->SendKeys({"Enter"});
  ASSERT_TRUE(s->WaitForText("General failure")) << s->Capture();
  EXPECT_EQ(Row(*s, 10, 24, 40), "Dos error :  12  ");
  s->SendKeys({"Right", "Enter"});
  ASSERT_TRUE(s->WaitForText("Warning : Aborting an error will")) << s->Capture();
  s->SendKeys({"Y", "Enter"});
  int status = -1;
  ASSERT_TRUE(s->WaitForExit(status)) << s->Capture();
  EXPECT_EQ(status, 162);
  std::vector<std::string> lines = s->Lines();
  ASSERT_EQ(lines.size(), 28u);
  EXPECT_EQ(Columns(lines[11], 24, 38), "Program Aborted");
  // Below the screen, on as many rows as it takes.
  EXPECT_EQ((lines[25] + lines[26])
                .rfind("fontload: Aborted: printer |cat > /dev/null; echo lp: no such queue >&2; "
                       "exit 1: failed (exit status 1: lp: no such queue)",
                       0),
            0u)
      << s->Capture();
}

// The run-time error starts below the notice's screen, which stays whole.
TEST_F(FontloadE2E, MissingFontReportsBelowTheWholeNotice) {
  fs::remove(dir / "PROHEB.PRO");
  auto s = Start((dir / "printer.out").string());
  ASSERT_TRUE(s->WaitForText(question)) << s->Capture();
  s->Resize(80, 28);
  s->SendKeys({"Enter"});
  int status = -1;
  ASSERT_TRUE(s->WaitForExit(status)) << s->Capture();
  EXPECT_EQ(status, 2);
  std::vector<std::string> lines = s->Lines();
  ASSERT_EQ(lines.size(), 28u);
  EXPECT_EQ(Row(*s, 15, 12, 49), question);
  EXPECT_EQ(Row(*s, 15, 69, 69), "║");
  EXPECT_EQ(Row(*s, 16, 10, 10), "╚");
  for (int y = 17; y <= 25; ++y) EXPECT_EQ(lines[y - 1], std::string(80, ' ')) << "row " << y;
  EXPECT_EQ(lines[25].rfind("fontload: Runtime error 2: PROHEB.PRO could not be opened", 0), 0u) << s->Capture();
}

// A terminal of just 25 rows has no row below the screen: the report takes
// the blank rows under the notice rather than scroll it up.
TEST_F(FontloadE2E, MissingFontOn25RowsReportsUnderTheNoticeInPlace) {
  fs::remove(dir / "PROHEB.PRO");
  auto s = Start((dir / "printer.out").string());
  ASSERT_TRUE(s->WaitForText(question)) << s->Capture();
  s->SendKeys({"Enter"});
  int status = -1;
  ASSERT_TRUE(s->WaitForExit(status)) << s->Capture();
  EXPECT_EQ(status, 2);
  std::vector<std::string> lines = s->Lines();
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(Row(*s, 6, 10, 10), "╔");
  EXPECT_EQ(Row(*s, 7, 12, 57), "In order for the Hebrew drill program to print");
  EXPECT_EQ(Row(*s, 16, 10, 10), "╚");
  EXPECT_EQ(lines[16].rfind("fontload: Runtime error 2: PROHEB.PRO could not be opened", 0), 0u) << s->Capture();
}

TEST_F(FontloadE2E, NoSendsNothing) {
  fs::path printer = dir / "printer.out";
  auto s = Start(printer.string());
  ASSERT_TRUE(s->WaitForText(question)) << s->Capture();
  s->SendKeys({"Right", "Enter"});
  int status = -1;
  ASSERT_TRUE(s->WaitForExit(status)) << s->Capture();
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(fs::exists(printer));
  EXPECT_EQ(Row(*s, 15, 12, 49), question);
  EXPECT_EQ(Row(*s, 15, 50, 68), std::string(19, ' '));
  EXPECT_EQ(Row(*s, 15, 69, 69), "║");
}

TEST_F(FontloadE2E, PrinterWithoutReaderIsNotReadyAndRetryCompletesTheCopy) {
  fs::path fifo = dir / "lp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto s = Start(fifo.string());
  ASSERT_TRUE(s->WaitForText(question)) << s->Capture();
  s->SendKeys({"Enter"});
  ASSERT_TRUE(s->WaitForText("Drive not ready")) << s->Capture();
  EXPECT_EQ(Row(*s, 10, 24, 40), "Dos error :   2  ");
  EXPECT_EQ(Row(*s, 14, 24, 35), "Retry  Abort");

  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  s->SendKeys({"Enter"});
  int status = -1;
  ASSERT_TRUE(s->WaitForExit(status)) << s->Capture();
  EXPECT_EQ(status, 0);
  std::string got;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(reader, buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
  ::close(reader);
  EXPECT_EQ(got, font);
  // The box is gone: the notice is whole again.
  EXPECT_EQ(Row(*s, 10, 12, 59), "and on-line to do this.  The Hebrew program will");
}

TEST_F(FontloadE2E, OutOfPaperAbortNoReturnsAndAbortYesEnds) {
  auto s = Start("/dev/full");
  ASSERT_TRUE(s->WaitForText(question)) << s->Capture();
  s->Resize(80, 28);  // room for the report below the screen
  s->SendKeys({"Enter"});
  ASSERT_TRUE(s->WaitForText("Printer out of paper")) << s->Capture();
  EXPECT_EQ(Row(*s, 10, 24, 40), "Dos error :   9  ");

  s->SendKeys({"Right", "Enter"});
  ASSERT_TRUE(s->WaitForText("Warning : Aborting an error will")) << s->Capture();
  EXPECT_EQ(Row(*s, 11, 24, 55), "          return you to dos.    ");
  s->SendKeys({"Enter"});  // "No" is highlighted first
  ASSERT_TRUE(s->WaitForText("Retry  Abort")) << s->Capture();
  EXPECT_EQ(Row(*s, 12, 24, 43), "Printer out of paper");
  TermScreen cells = Cells(*s);
  EXPECT_EQ(PcBackground(cells[13][23]), 2) << "Retry is not highlighted";
  EXPECT_EQ(PcBackground(cells[13][30]), 0);

  s->SendKeys({"Right", "Enter"});
  ASSERT_TRUE(s->WaitForText("Warning : Aborting an error will")) << s->Capture();
  s->SendKeys({"Y", "Enter"});
  int status = -1;
  ASSERT_TRUE(s->WaitForExit(status)) << s->Capture();
  EXPECT_EQ(status, 159);
  std::vector<std::string> lines = s->Lines();
  ASSERT_EQ(lines.size(), 28u);
  EXPECT_EQ(Columns(lines[11], 24, 38), "Program Aborted");
  EXPECT_EQ(Columns(lines[9], 24, 40), "Dos error :   9  ");
  EXPECT_EQ(Columns(lines[8], 20, 20), "╔");
  EXPECT_EQ(Columns(lines[12], 59, 59), "╝");
  // The notice is gone: only the aborted box is left.
  EXPECT_EQ(lines[6], std::string(80, ' '));
  EXPECT_EQ(lines[14], std::string(80, ' '));
  EXPECT_EQ(lines[22], std::string(80, ' '));
  // Below the screen: which printer failed, and why.
  EXPECT_EQ(lines[25].rfind("fontload: Aborted: printer /dev/full: write failed (No space left on device)", 0), 0u)
      << lines[25];
}

struct AbortedOnTerminal {
  const char* name;
  const char* printer;
  const char* errorText;  // in the error box
  const char* errorLine;  // row 10 of the box, columns 24..40
  int rows;               // of the terminal
  int reportRow;          // where the report starts
  std::string report;     // as the terminal shows it, wrapped at 80 columns
};

void PrintTo(const AbortedOnTerminal& c, std::ostream* os) { *os << c.name; }

class FontloadAbortReport : public FontloadE2E, public ::testing::WithParamInterface<AbortedOnTerminal> {};

// The "Program Aborted" box stays where it was drawn, and the report comes
// under it whole: below the screen where the terminal has rows below it, on
// the blank rows of the screen where it has none (from row 23, where the
// abort leaves the cursor, or higher for a report of more lines).
TEST_P(FontloadAbortReport, LeavesTheBoxInPlace) {
  const AbortedOnTerminal& c = GetParam();
  auto s = Start(c.printer);
  ASSERT_TRUE(s->WaitForText(question)) << s->Capture();
  if (c.rows != 25) s->Resize(80, c.rows);
  s->SendKeys({"Enter"});
  ASSERT_TRUE(s->WaitForText(c.errorText)) << s->Capture();
  s->SendKeys({"Right", "Enter"});
  ASSERT_TRUE(s->WaitForText("Warning : Aborting an error will")) << s->Capture();
  s->SendKeys({"Y", "Enter"});
  int status = -1;
  ASSERT_TRUE(s->WaitForExit(status)) << s->Capture();

  // The screen expected, one glyph a cell.
  std::vector<std::vector<std::string>> want(static_cast<size_t>(c.rows), std::vector<std::string>(80, " "));
  auto put = [&](int y, int x, const std::vector<std::string>& glyphs) {
    for (const std::string& g : glyphs) want[static_cast<size_t>(y - 1)][static_cast<size_t>(x++ - 1)] = g;
  };
  auto text = [](const std::string& t) {
    std::vector<std::string> glyphs;
    for (char ch : t) glyphs.emplace_back(1, ch);
    return glyphs;
  };
  auto frame = [](const char* left, const char* inner, const char* right) {
    std::vector<std::string> glyphs(40, inner);
    glyphs.front() = left;
    glyphs.back() = right;
    return glyphs;
  };
  put(9, 20, frame("╔", "═", "╗"));
  for (int y = 10; y <= 12; ++y) put(y, 20, frame("║", " ", "║"));
  put(13, 20, frame("╚", "═", "╝"));
  put(10, 24, text(c.errorLine));
  put(12, 24, text("Program Aborted"));
  int row = c.reportRow;
  for (size_t at = 0; at < c.report.size(); at += 80, ++row) {
    ASSERT_LE(row, c.rows);
    put(row, 1, text(c.report.substr(at, 80)));
  }
  const std::vector<std::string> lines = s->Lines();
  ASSERT_EQ(lines.size(), want.size());
  for (size_t y = 0; y < want.size(); ++y) {
    std::string line;
    for (const std::string& g : want[y]) line += g;
    EXPECT_EQ(lines[y], line) << "row " << y + 1;
  }
  const TermScreen cells = Cells(*s);
  EXPECT_EQ(PcForeground(cells[8][19]), 4) << "frame";
  EXPECT_EQ(PcForeground(cells[11][23]), 15) << "Program Aborted";
  int column = 0, cursorRow = 0;
  ASSERT_TRUE(s->Cursor(column, cursorRow));
  EXPECT_EQ(cursorRow, row);
  EXPECT_EQ(column, 1);
}

const std::string longWhy = "lp: the queue laser is not accepting jobs now, try again later";
const std::string longFailure = "|cat > /dev/null; echo " + longWhy + " >&2; exit 1";
const std::string fullReport = "fontload: Aborted: printer /dev/full: write failed (No space left on device)";
const std::string longReport =
    "fontload: Aborted: printer " + longFailure + ": failed (exit status 1: " + longWhy + ")";

INSTANTIATE_TEST_SUITE_P(
    Terminals, FontloadAbortReport,
    ::testing::Values(AbortedOnTerminal{"OutOfPaperOn25Rows", "/dev/full", "Printer out of paper", "Dos error :   9  ",
                                        25, 23, fullReport},
                      AbortedOnTerminal{"OutOfPaperOn30Rows", "/dev/full", "Printer out of paper", "Dos error :   9  ",
                                        30, 26, fullReport},
                      // Three rows: moved up one, so that the line after it does not scroll.
                      AbortedOnTerminal{"LongReportOn25Rows", longFailure.c_str(), "General failure",
                                        "Dos error :  12  ", 25, 22, longReport},
                      AbortedOnTerminal{"LongReportOn30Rows", longFailure.c_str(), "General failure",
                                        "Dos error :  12  ", 30, 26, longReport}),
    [](const auto& info) { return std::string(info.param.name); });

// A process that has ended, reaped or not: a zombie has run all it will.
bool Ended(pid_t pid) {
  if (::kill(pid, 0) != 0) return errno == ESRCH;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z' || line[close + 2] == 'X';
}

struct EndingSignal {
  int sig;
  const char* name;
};

void PrintTo(const EndingSignal& c, std::ostream* os) { *os << "SIG" << c.name; }

class FontloadEndedBySignal : public FontloadE2E, public ::testing::WithParamInterface<EndingSignal> {};

// A queue's client queues what it got at the end of its input: a signal that
// ends fontload mid-transfer stops the command first, so nothing half-sent
// is queued. The command here writes its job out only after a normal end of
// input, and holds still at a gate until the test opens it, so the font
// (three pipes' worth) cannot all be sent before the signal comes.
TEST_P(FontloadEndedBySignal, MidTransferQueuesNothing) {
  std::string big;
  for (size_t i = 0; i < 200000; ++i) big += static_cast<char>(i * 7 + i / 251);
  WriteFileBytes(dir / "PROHEB.PRO", big);
  ASSERT_EQ(::mkfifo((dir / "gate").c_str(), 0600), 0);
  auto s = Start("|echo $PPID > fontload.pid; echo $$ > command.pid; cat gate > /dev/null; cat > tmp && mv tmp out");
  ASSERT_TRUE(s->WaitForText(question)) << s->Capture();
  s->SendKeys({"Enter"});
  pid_t fontload = 0, command = 0;
  for (int i = 0; i < 250 && command <= 0; ++i) {
    ::usleep(20000);
    std::ifstream f(dir / "fontload.pid"), c(dir / "command.pid");
    f >> fontload;
    c >> command;
  }
  ASSERT_GT(fontload, 0);
  ASSERT_GT(command, 0);

  ASSERT_EQ(::kill(fontload, GetParam().sig), 0);
  int status = -1;
  ASSERT_TRUE(s->WaitForExit(status)) << s->Capture();
  EXPECT_EQ(status, 128 + GetParam().sig);
  // A command still there goes on now, to the end of its input.
  const int gate = ::open((dir / "gate").c_str(), O_WRONLY | O_NONBLOCK);
  if (gate >= 0) ::close(gate);
  for (int i = 0; i < 250 && !Ended(command); ++i) ::usleep(20000);
  ASSERT_TRUE(Ended(command));
  EXPECT_FALSE(fs::exists(dir / "out")) << fs::file_size(dir / "out") << " of 200000 bytes queued";
  EXPECT_FALSE(fs::exists(dir / "tmp"));
  // Ended as that signal ends it: the notice stays on the screen, above the
  // line the shell gets.
  EXPECT_NE(s->Capture().find("In order for the Hebrew drill program to print"), std::string::npos) << s->Capture();
}

INSTANTIATE_TEST_SUITE_P(Signals, FontloadEndedBySignal,
                         ::testing::Values(EndingSignal{SIGHUP, "HUP"}, EndingSignal{SIGTERM, "TERM"},
                                           EndingSignal{SIGINT, "INT"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
