/*
 * Exercises the box shown on a device error, both by calling the handler directly and through the
 * hook that ReportDeviceError uses. The fixture fills the whole screen memory with a pattern and
 * keeps a copy. After Retry the screen must equal that copy; after a confirmed Abort a smaller box
 * remains on a blank screen and the program halts with 150 plus the error code. Scripted keys
 * answer the box, and each leaves a screen copy in script.shots, which is how the boxes are
 * examined after they are gone.
 */
#include "screenlib/diskerror.h"

#include <gtest/gtest.h>

#include <string>

#include "screenlib/colours.h"
#include "store/settings.h"
#include "tests/support/screentest.h"
#include "tests/support/testkit.h"

namespace {

constexpr Byte Text = 0x0F, Frame = 0x04, Highlight = 0x20, Heading = 0x04;

int priorHookCalls = 0;
// Serves as the hook that was there before the handler; its counter shows whether a report reached
// it.
HookAnswer PriorHook(int) {
  ++priorHookCalls;
  return HookAnswer::Terminate;
}

class DiskErrorTest : public ScreenTest {
 protected:
  ScreenCopy before{};
  void SetUp() override {
    ScreenTest::SetUp();
    ColourAt(1)->attr = Text;
    ColourAt(2)->attr = Frame;
    ColourAt(5)->attr = Highlight;
    ColourAt(10)->attr = Heading;
    // Every byte differs from its neighbours, the 96 hidden ones included.
    for (int i = 0; i < ScreenBytes; ++i) ScreenCells[i] = static_cast<Byte>(i * 7 + 3);
    // Taken after the pattern is written, as the reference for the screen after Retry.
    SaveScreen(before);
    priorHookCalls = 0;
  }
};

// Checks the box in a saved screen. It spans columns 20 to 59 and rows 9 to 15, so each inner row
// has 38 characters: 3 blanks, 12 of heading, 3 of number and 20 blanks on row 10. The number must
// come padded to three characters and the text may have 35 at most, or the fill count would wrap.
void ExpectErrorBox(const ScreenCopy& s, const std::string& number, const std::string& text) {
  EXPECT_EQ(s[CellOffset(20, 9)], 0xC9);
  EXPECT_EQ(s[CellOffset(59, 9)], 0xBB);
  EXPECT_EQ(s[CellOffset(20, 15)], 0xC8);
  EXPECT_EQ(s[CellOffset(59, 15)], 0xBC);
  EXPECT_EQ(ShotAttr(s, 20, 12), Frame);
  EXPECT_EQ(ShotRow(s, 10, 21, 58), "   Dos error : " + number + std::string(20, ' '));
  // The heading colour runs to column 40, two past the number.
  for (int x = 24; x <= 40; ++x) EXPECT_EQ(ShotAttr(s, x, 10), Heading) << x;
  EXPECT_EQ(ShotRow(s, 11, 21, 58), std::string(38, ' '));
  EXPECT_EQ(ShotRow(s, 12, 21, 58), "   " + text + std::string(35 - text.size(), ' '));
  if (!text.empty()) {
    EXPECT_EQ(ShotAttr(s, 24, 12), Text);
  }
  EXPECT_EQ(ShotRow(s, 14, 21, 58), "   Retry  Abort" + std::string(23, ' '));
  // Retry must be highlighted whenever the box opens, so a plain Enter retries.
  for (int x = 24; x <= 28; ++x) EXPECT_EQ(ShotAttr(s, x, 14), Highlight) << x;
  for (int x = 31; x <= 35; ++x) EXPECT_EQ(ShotAttr(s, x, 14), Text) << x;
}

struct CodeCase {
  int code;
  const char* number;  // columns 36..38
  const char* text;
};

class DiskErrorCodes : public DiskErrorTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(DiskErrorCodes, ShowsTheBoxAndRetryRestoresTheScreen) {
  const CodeCase& c = GetParam();
  script.Key(13);
  EXPECT_EQ(DiskErrorHandler(c.code), HookAnswer::Retry);
  ASSERT_EQ(script.shots.size(), 1u);
  ExpectErrorBox(script.shots[0], c.number, c.text);
  ScreenCopy after;
  SaveScreen(after);
  // Compares the entire copy, hidden bytes included, so restoring the visible cells alone would
  // not pass.
  EXPECT_TRUE(after == before) << "the screen is not as it was before the error";
  EXPECT_EQ(currentColour, 1);
}

// 13 and -1 have no text: the number shows over an empty line.
INSTANTIATE_TEST_SUITE_P(
    Codes, DiskErrorCodes,
    ::testing::Values(CodeCase{0, "  0", "Write Protected Disk"}, CodeCase{2, "  2", "Drive not ready"},
                      CodeCase{9, "  9", "Printer out of paper"}, CodeCase{10, " 10", "Write fault"},
                      CodeCase{12, " 12", "General failure"}, CodeCase{13, " 13", ""}, CodeCase{-1, " -1", ""}),
    [](const ::testing::TestParamInfo<CodeCase>& info) {
      const int code = info.param.code;
      // A minus sign is not allowed in a test name, so -1 is spelled as code minus 1.
      return TestName((code < 0 ? "code minus " : "code ") + std::to_string(code < 0 ? -code : code));
    });

TEST_F(DiskErrorTest, AbortThenNoReturnsToTheErrorWithRetryHighlighted) {
  script.Key(KeyRight).Key(13);  // Abort
  script.Key(13);                // No, highlighted first
  script.Key(13);                // Retry
  EXPECT_EQ(DiskErrorHandler(9), HookAnswer::Retry);
  // One copy for each key: Retry highlighted, Abort highlighted, the warning, and the error box
  // again.
  ASSERT_EQ(script.shots.size(), 4u);

  const ScreenCopy& warning = script.shots[2];
  EXPECT_EQ(ShotRow(warning, 10, 21, 58), "   Warning : Aborting an error will   ");
  EXPECT_EQ(ShotRow(warning, 11, 21, 58), "             return you to dos.       ");
  EXPECT_EQ(ShotAttr(warning, 24, 10), Heading);
  EXPECT_EQ(ShotAttr(warning, 34, 11), Heading);
  EXPECT_EQ(ShotRow(warning, 12, 21, 58), std::string(38, ' '));
  // Sixteen blanks from column 21 put Yes in 37 to 39 and No in 42 to 43.
  EXPECT_EQ(ShotRow(warning, 14, 21, 58), std::string(16, ' ') + "Yes  No" + std::string(15, ' '));
  EXPECT_EQ(ShotAttr(warning, 37, 14), Text);
  // The highlight opens on No, so a second Enter pressed in haste does not end the program.
  EXPECT_EQ(ShotAttr(warning, 42, 14), Highlight);
  EXPECT_EQ(ShotAttr(warning, 43, 14), Highlight);

  ExpectErrorBox(script.shots[3], "  9", "Printer out of paper");
  ScreenCopy after;
  SaveScreen(after);
  EXPECT_TRUE(after == before);
}

TEST_F(DiskErrorTest, AbortConfirmedLeavesTheAbortedBoxAndEndsWith150PlusCode) {
  // Set before the handler is installed, so that it is the hook to be put back.
  SetDiskErrorHook(PriorHook);
  InstallDiskErrorHandler();
  EXPECT_EQ(GetDiskErrorHook(), &DiskErrorHandler);
  // Letters only move the highlight; Enter answers.
  script.Text("a").Key(13).Text("y").Key(13);
  ProgramHalt halt;
  // The halt is caught by hand because its report text is checked as well as its code.
  try {
    ReportDeviceError(9, "printer out of paper");
    FAIL() << "the program went on after the abort";
  } catch (const ProgramHalt& h) {
    halt = h;
  }
  EXPECT_EQ(halt.code, 159);
  EXPECT_EQ(halt.report, "Aborted: printer out of paper");
  // The earlier hook is in place again after the abort, yet it was not called for this error.
  EXPECT_EQ(priorHookCalls, 0);
  EXPECT_EQ(GetDiskErrorHook(), &PriorHook);
  EXPECT_TRUE(script.keys.empty());

  EXPECT_EQ(CursorX(), 1);
  EXPECT_EQ(CursorY(), 23);
  EXPECT_EQ(CharAt(20, 9), 0xC9);
  EXPECT_EQ(CharAt(59, 9), 0xBB);
  // This box closes on row 13, not 15, since there is no row of answers.
  EXPECT_EQ(CharAt(20, 13), 0xC8);
  EXPECT_EQ(CharAt(59, 13), 0xBC);
  EXPECT_EQ(RowText(10, 21, 58), "   Dos error :   9" + std::string(20, ' '));
  EXPECT_EQ(AttrAt(24, 10), Heading);
  EXPECT_EQ(RowText(12, 21, 58), "   Program Aborted" + std::string(20, ' '));
  EXPECT_EQ(AttrAt(24, 12), Text);
  for (int y = 1; y <= 25; ++y) {
    for (int x = 1; x <= 80; ++x) {
      // Outside the box every cell must be blank in colour 1, so nothing of the pattern may
      // remain.
      if (y >= 9 && y <= 13 && x >= 20 && x <= 59) continue;
      ASSERT_EQ(CharAt(x, y), ' ') << x << "," << y;
      ASSERT_EQ(AttrAt(x, y), Text) << x << "," << y;
    }
  }
}

TEST_F(DiskErrorTest, RestorePutsThePreviousHookBack) {
  SetDiskErrorHook(PriorHook);
  InstallDiskErrorHandler();
  RestoreDiskErrorHandler();
  EXPECT_EQ(GetDiskErrorHook(), &PriorHook);
  // The report now goes to PriorHook, whose Terminate gives 150 + 2 = 152; no box opens and no key
  // is read, so there are no screen copies.
  EXPECT_EQ(RunUntilHalt([] { ReportDeviceError(2, "not ready"); }), 152);
  EXPECT_EQ(priorHookCalls, 1);
  EXPECT_TRUE(script.shots.empty());
}

}  // namespace
