/*
 * Runs the font download notice from start to end with scripted keys, then checks the screen, the
 * bytes that reached the printer and the halt code. The fixture moves into a directory of its own
 * and names a file there in DRILL_PRINTER, so a test puts a font in place, queues its keys, calls
 * RunFontload and reads back what arrived. Tests that need another target set the variable again
 * before the run: a print command, a FIFO or a device that refuses writes. Keys must be queued
 * before the run, since the program takes them from the script while it runs.
 */
#include "fontload/fontnotice.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "screenlib/diskerror.h"
#include "store/console.h"
#include "tests/support/screentest.h"
#include "tests/support/testkit.h"

namespace fs = std::filesystem;

namespace {

// ExpectNotice looks for string i on row 7 + i from column 12, so the order here is the order on
// the screen and the count must match its loop bound of 6.
const char* const noticeText[] = {
    "In order for the Hebrew drill program to print",      "to the IBM Proprinter, the Hebrew font must be",
    "sent to the printer.  The printer must be connected", "and on-line to do this.  The Hebrew program will",
    "operate normaly without sending the font to the",     "printer.",
};
// The 38 characters, the closing blank included, fill columns 12 to 49 of row 15.
const std::string question = "Would you like to download the font : ";

std::string SampleFont() { return ReadFileBytes(fs::path(DRILL_SOURCE_DIR) / "samples/PROHEB.PRO"); }

// Opens the reader end of the printer FIFO the second time the error box waits
// for an answer, so that the first Retry fails again and the second succeeds.
struct FifoBackend : ScriptBackend {
  std::string fifo;
  int readerFd = -1;
  int boxWaits = 0;
  RawKey WaitKey() override {
    // The left side guards the count: waits at the Yes/No question do not raise boxWaits, so 2
    // means the second wait in the error box. O_NONBLOCK lets the reader end open at once,
    // although no writer has the FIFO open yet.
    if (RowText(10, 24, 35) == "Dos error : " && ++boxWaits == 2)
      readerFd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    return ScriptBackend::WaitKey();
  }
};

class FontloadTest : public ScreenTest {
 protected:
  fs::path dir, oldDir, printer;
  void SetUp() override {
    ScreenTest::SetUp();
    oldDir = fs::current_path();
    dir = fs::temp_directory_path() / ("fontload_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // RunFontload is given no path, so the font must lie in the current directory; the relative
    // name in the print command test lands here too.
    fs::current_path(dir);
    printer = dir / "printer.out";
    ::setenv("DRILL_PRINTER", printer.c_str(), 1);
  }
  void TearDown() override {
    // The printer is closed while its directory still exists, and the old directory is entered
    // again before this one is removed.
    ClosePrinter();
    ::unsetenv("DRILL_PRINTER");
    fs::current_path(oldDir);
    fs::remove_all(dir);
    ScreenTest::TearDown();
  }
  void PutFont(const std::string& bytes, const char* name = "PROHEB.PRO") { WriteFileBytes(dir / name, bytes); }
  // A missing file and an empty one both give an empty string; tests that must tell them apart ask
  // fs::exists instead.
  std::string Sent() { return fs::exists(printer) ? ReadFileBytes(printer) : std::string(); }

  void ExpectNotice() {
    EXPECT_EQ(CharAt(10, 6), 0xC9);
    EXPECT_EQ(CharAt(69, 6), 0xBB);
    EXPECT_EQ(CharAt(10, 16), 0xC8);
    EXPECT_EQ(CharAt(69, 16), 0xBC);
    EXPECT_EQ(AttrAt(10, 6), 0x04);
    for (int i = 0; i < 6; ++i) {
      std::string t = noticeText[i];
      EXPECT_EQ(RowText(7 + i, 12, 11 + static_cast<int>(t.size())), t);
      EXPECT_EQ(AttrAt(12, 7 + i), 0x0F);
    }
    EXPECT_EQ(RowText(13, 11, 68), std::string(58, ' '));
    EXPECT_EQ(RowText(14, 11, 68), std::string(58, ' '));
    EXPECT_EQ(RowText(15, 12, 49), question);
    // After the run the place of the answers, right of the question, is blank again.
    EXPECT_EQ(RowText(15, 50, 68), std::string(19, ' '));
    EXPECT_EQ(CharAt(69, 15), 0xBA);
  }
};

TEST_F(FontloadTest, YesCopiesTheFontByteForByte) {
  const std::string font = SampleFont();
  ASSERT_GT(font.size(), 100u);
  // These are the bytes that text handling could drop, translate or take for the end of the data;
  // without them in the sample the byte-for-byte comparison would prove less.
  for (char c : {'\0', '\n', '\r', '\x1a', '\xff'})
    ASSERT_NE(font.find(c), std::string::npos) << "the sample lacks byte " << int(Byte(c));
  PutFont(font);
  script.Key(13);
  // The runs that complete give -1 here, the failing ones their halt code.
  EXPECT_EQ(RunUntilHalt(RunFontload), -1);
  EXPECT_EQ(Sent(), font);
  ExpectNotice();
  EXPECT_EQ(GetDiskErrorHook(), &DefaultDiskErrorHook);
}

TEST_F(FontloadTest, YesPipesTheFontIntoAPrintCommand) {
  const std::string font = SampleFont();
  PutFont(font);
  ::setenv("DRILL_PRINTER", "|cat > queued", 1);
  script.Key(13);
  EXPECT_EQ(RunUntilHalt(RunFontload), -1);
  EXPECT_EQ(ReadFileBytes(dir / "queued"), font);
  ExpectNotice();
}

TEST_F(FontloadTest, NoSendsNothing) {
  PutFont(SampleFont());
  script.Key(KeyRight).Key(13);
  EXPECT_EQ(RunUntilHalt(RunFontload), -1);
  EXPECT_FALSE(fs::exists(printer));
  ExpectNotice();
  EXPECT_EQ(GetDiskErrorHook(), &DefaultDiskErrorHook);
}

TEST_F(FontloadTest, LettersAndHelpOnlyMoveTheHighlight) {
  PutFont("x");
  // The letters leave the highlight on No. Had the first N ended the question, keys would be left
  // in the script, which the check for an empty script catches.
  script.Key(KeyF1).Text("NyN").Key(13);
  EXPECT_EQ(RunUntilHalt(RunFontload), -1);
  EXPECT_FALSE(fs::exists(printer));
  EXPECT_TRUE(script.keys.empty());
  EXPECT_EQ(script.bells, 0);
}

TEST_F(FontloadTest, ReadOnlyFontFoundRegardlessOfCase) {
  PutFont(std::string("\x1b", 1), "proheb.pro");
  // With read permission alone, opening the font for writing as well would fail for an ordinary
  // user.
  fs::permissions(dir / "proheb.pro", fs::perms::owner_read);
  script.Key(13);
  EXPECT_EQ(RunUntilHalt(RunFontload), -1);
  EXPECT_EQ(Sent(), "\x1b");
}

TEST_F(FontloadTest, MissingFontIsRunTimeError2AndSendsNothing) {
  script.Key(13);
  EXPECT_EQ(RunUntilHalt(RunFontload), 2);
  EXPECT_FALSE(fs::exists(printer));
  ExpectNotice();
}

TEST_F(FontloadTest, EmptyFontIsRunTimeError100AndSendsNothing) {
  // The file exists but gives no first byte, hence a different code from the missing font, 100
  // instead of 2.
  PutFont("");
  script.Key(13);
  EXPECT_EQ(RunUntilHalt(RunFontload), 100);
  EXPECT_FALSE(fs::exists(printer));
}

TEST_F(FontloadTest, RetryAfterTheSecondFailureCompletesTheCopy) {
  const std::string font = SampleFont();
  PutFont(font);
  FifoBackend fifo;
  fifo.fifo = (dir / "lp").string();
  ASSERT_EQ(::mkfifo(fifo.fifo.c_str(), 0600), 0);
  ::setenv("DRILL_PRINTER", fifo.fifo.c_str(), 1);
  SetConsoleBackend(&fifo);
  fifo.Key(13).Key(13).Key(13);  // Yes, Retry (still no reader), Retry
  EXPECT_EQ(RunUntilHalt(RunFontload), -1);
  ASSERT_GE(fifo.readerFd, 0);
  // Ten bytes more than the font, so surplus output would show as a longer string.
  std::string got(font.size() + 10, '\0');
  // The pipe is read after the run is over, so the whole font has to fit in its buffer; the reader
  // end, open since the second box, keeps the bytes there.
  ssize_t n = ::read(fifo.readerFd, got.data(), got.size());
  ::close(fifo.readerFd);
  // A failed read gives -1, which must not reach resize as a huge size.
  got.resize(n > 0 ? n : 0);
  EXPECT_EQ(got, font);
  EXPECT_EQ(fifo.boxWaits, 2);
  ExpectNotice();  // the box is gone after Retry
}

TEST_F(FontloadTest, AbortNoThenAbortYesEndsFromInsideTheHandler) {
  PutFont(SampleFont());
  ::setenv("DRILL_PRINTER", "/dev/full", 1);
  script.Key(13);                                  // Yes
  script.Key(KeyRight).Key(13).Key(13);            // Abort, No
  script.Key(KeyRight).Key(13).Text("Y").Key(13);  // Abort, Yes
  // 159 is 150 plus the device error 9 shown in the box.
  EXPECT_EQ(RunUntilHalt(RunFontload), 159);
  EXPECT_TRUE(script.keys.empty());
  EXPECT_EQ(RowText(10, 24, 40), "Dos error :   9  ");
  EXPECT_EQ(RowText(12, 24, 38), "Program Aborted");
  EXPECT_EQ(CursorX(), 1);
  EXPECT_EQ(CursorY(), 23);
  // The default hook is back even though the program ended from inside the handler.
  EXPECT_EQ(GetDiskErrorHook(), &DefaultDiskErrorHook);
}

}  // namespace
