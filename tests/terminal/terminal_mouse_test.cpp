/*
 * Checks how the bytes of terminal mouse reports become events, first through ParseMouseReport
 * alone, then through DecodeKeys, where reports arrive mixed with keys. The parser cases are rows
 * for one parameterized test, in an SGR suite and an X10 suite, and events are compared as text so
 * that a mismatch shows button, cell and modifiers together. The last test covers the strings that
 * switch reporting on and off, and changes the process environment to do it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "terminal/terminalkeys.h"
#include "terminal/terminalmouse.h"
#include "tests/support/testkit.h"

namespace {

// An event as text: "press 0 at 12,5", with "+shift", "+alt", "+ctrl".
std::string Describe(const MouseEvent& e) {
  static const char* const kinds[] = {"none", "press", "release", "drag", "wheel up", "wheel down"};
  // The kind's numeric value is the index, so the names must stay in the enum's order.
  std::string s = kinds[static_cast<int>(e.kind)];
  if (e.kind == MouseEvent::Kind::Press || e.kind == MouseEvent::Kind::Release || e.kind == MouseEvent::Kind::Drag)
    s += " " + std::to_string(e.button);
  s += " at " + std::to_string(e.x) + "," + std::to_string(e.y);
  if (e.shift) s += "+shift";
  if (e.alt) s += "+alt";
  if (e.ctrl) s += "+ctrl";
  return s;
}

struct MouseCase {
  const char* name;
  std::string bytes;
  // True once the wait for more bytes is over: a cut SGR report then changes from Wait to Dropped.
  bool late;
  MouseParse result;
  std::string event;   // for an Event
  // Bytes taken from the front: with "rest" after a 9-byte report, length is 9 and those four
  // characters stay for the key decoder.
  std::size_t length;  // for an Event or Dropped
};

void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.name; }

class MouseReports : public testing::TestWithParam<MouseCase> {};

TEST_P(MouseReports, BytesGiveEvents) {
  const MouseCase& c = GetParam();
  MouseEvent e;
  std::size_t length = 0;
  const MouseParse r = ParseMouseReport(c.bytes, c.late, e, length);
  // A wrong result ends the case here, since the event and length have meaning only for certain
  // results.
  ASSERT_EQ(r, c.result);
  if (r == MouseParse::Event) {
    EXPECT_EQ(Describe(e), c.event);
  }
  if (r == MouseParse::Event || r == MouseParse::Dropped) {
    EXPECT_EQ(length, c.length);
  }
}

// The X10 form: ESC [ M and three bytes, each value + 32.
std::string X10(int code, int x, int y) {
  return std::string("\x1b[M") + static_cast<char>(code + 32) + static_cast<char>(x + 32) + static_cast<char>(y + 32);
}

using P = MouseParse;

// The first number is a sum: 4 shift, 8 alt, 16 ctrl, 32 motion, 64 wheel, with the button in the
// low two bits. So 28 is button 0 with all three modifiers, and 35 is motion with button value 3,
// none held. Cells count from 1 up to 80 by 25. A report broken by Esc gives up only the bytes
// before it, 6 in that case, so the key that follows survives.
INSTANTIATE_TEST_SUITE_P(
    Sgr, MouseReports,
    testing::Values(MouseCase{"LeftPress", "\x1b[<0;12;5M", false, P::Event, "press 0 at 12,5", 10},
                    MouseCase{"LeftRelease", "\x1b[<0;12;5m", false, P::Event, "release 0 at 12,5", 10},
                    MouseCase{"RightPress", "\x1b[<2;1;1M", false, P::Event, "press 2 at 1,1", 9},
                    MouseCase{"DragWithLeftHeld", "\x1b[<32;80;25M", false, P::Event, "drag 0 at 80,25", 12},
                    MouseCase{"WheelUp", "\x1b[<64;40;10M", false, P::Event, "wheel up at 40,10", 12},
                    MouseCase{"WheelDown", "\x1b[<65;40;10M", false, P::Event, "wheel down at 40,10", 12},
                    MouseCase{"Modifiers", "\x1b[<28;3;4M", false, P::Event, "press 0 at 3,4+shift+alt+ctrl", 10},
                    MouseCase{"OnlyTheFirstReport", "\x1b[<0;2;3Mrest", false, P::Event, "press 0 at 2,3", 9},
                    MouseCase{"ColumnPastTheScreen", "\x1b[<0;81;5M", false, P::Dropped, "", 10},
                    MouseCase{"RowPastTheScreen", "\x1b[<0;5;26M", false, P::Dropped, "", 10},
                    MouseCase{"ColumnZero", "\x1b[<0;0;5M", false, P::Dropped, "", 9},
                    MouseCase{"HugeNumbers", "\x1b[<0;99999999;1M", false, P::Dropped, "", 16},
                    MouseCase{"MotionWithoutButton", "\x1b[<35;5;5M", false, P::Dropped, "", 10},
                    MouseCase{"WheelSideways", "\x1b[<66;5;5M", false, P::Dropped, "", 10},
                    MouseCase{"FurtherButtons", "\x1b[<128;5;5M", false, P::Dropped, "", 11},
                    MouseCase{"CutWaits", "\x1b[<0;12", false, P::Wait, "", 0},
                    MouseCase{"CutJustAfterTheMark", "\x1b[<", false, P::Wait, "", 0},
                    MouseCase{"CutAfterTheDelayIsDropped", "\x1b[<0;12", true, P::Dropped, "", 7},
                    MouseCase{"TooFewNumbers", "\x1b[<0;12M", false, P::Dropped, "", 8},
                    MouseCase{"BrokenByAKeyKeepsTheKey", "\x1b[<0;1\x1b[A", false, P::Dropped, "", 6},
                    MouseCase{"BrokenByALetter", "\x1b[<0;1x", false, P::Dropped, "", 7}));

// Code 3 is a release that doesn't say which button, and it is expected as button 0. Unlike the
// SGR form, a report still cut after the delay is NotMouse, which leaves its bytes to the key
// decoder.
INSTANTIATE_TEST_SUITE_P(
    X10Form, MouseReports,
    testing::Values(MouseCase{"LeftPress", X10(0, 12, 5), false, P::Event, "press 0 at 12,5", 6},
                    MouseCase{"Release", X10(3, 12, 5), false, P::Event, "release 0 at 12,5", 6},
                    MouseCase{"MiddlePress", X10(1, 80, 25), false, P::Event, "press 1 at 80,25", 6},
                    MouseCase{"DragWithLeftHeld", X10(32, 7, 8), false, P::Event, "drag 0 at 7,8", 6},
                    MouseCase{"WheelDown", X10(65, 7, 8), false, P::Event, "wheel down at 7,8", 6},
                    MouseCase{"ShiftCtrl", X10(20, 7, 8), false, P::Event, "press 0 at 7,8+shift+ctrl", 6},
                    MouseCase{"ColumnPastTheScreen", X10(0, 120, 5), false, P::Dropped, "", 6},
                    MouseCase{"CoordinateByteBelowSpace", std::string("\x1b[M \x05!"), false, P::Dropped, "", 6},
                    MouseCase{"CutWaits", "\x1b[M !", false, P::Wait, "", 0},
                    MouseCase{"CutAfterTheDelayIsNoReport", "\x1b[M !", true, P::NotMouse, "", 0},
                    MouseCase{"KeyIsNoReport", "\x1b[A", false, P::NotMouse, "", 0},
                    MouseCase{"CsiAloneIsLeftToTheKeys", "\x1b[", false, P::NotMouse, "", 0},
                    MouseCase{"CharacterIsNoReport", "a", false, P::NotMouse, "", 0}));

// In the key stream: the reserved report with its event, between keys, and
// a report cut across reads waits for its rest.
TEST(MouseInKeys, ReportsComeAsTheReservedKey) {
  KeyTable table;
  DecodedKeys d = DecodeKeys("a\x1b[<0;3;4M\x1b[Ab", 0, table, 862);
  ASSERT_EQ(d.keys.size(), 4u);
  // 1 byte for a, 9 for the report, 3 for the arrow and 1 for b.
  EXPECT_EQ(d.used, 14u);
  EXPECT_EQ(d.keys[0].key.ch, 'a');
  EXPECT_EQ(d.keys[1].key.ch, 0);
  EXPECT_EQ(d.keys[1].key.scan, MouseReportScan);
  EXPECT_EQ(Describe(d.keys[1].mouse), "press 0 at 3,4");
  EXPECT_EQ(d.keys[2].key.scan, 0x48);
  EXPECT_EQ(d.keys[3].key.ch, 'b');

  d = DecodeKeys("x\x1b[<32;10", 0, table, 862);
  ASSERT_EQ(d.keys.size(), 1u);
  // Only x is consumed; the 8 bytes of the cut report stay with the caller, who must pass them
  // again with the rest.
  EXPECT_EQ(d.used, 1u);
  d = DecodeKeys("\x1b[<32;10;2M", 0, table, 862);
  ASSERT_EQ(d.keys.size(), 1u);
  EXPECT_EQ(Describe(d.keys[0].mouse), "drag 0 at 10,2");

  // A report that comes to nothing gives no key, and no bytes as typed.
  d = DecodeKeys(X10(0, 150, 3) + "q", 0, table, 862);
  // Column 150 is off the screen, yet all six bytes must go: the row byte, 3 + 32, would otherwise
  // be typed as #.
  ASSERT_EQ(d.keys.size(), 1u);
  EXPECT_EQ(d.keys[0].key.ch, 'q');
}

TEST(MouseInKeys, PasteHoldsNoReport) {
  KeyTable table;
  PasteState paste;
  DecodedKeys d = DecodeKeys("\x1b[200~<0;3;4M\x1b[201~", 0, table, 862, paste);
  for (const DecodedKey& k : d.keys) EXPECT_NE(k.key.scan, MouseReportScan);
}

TEST(MouseModes, DrillMouseZeroAsksForNothing) {
  unsetenv("DRILL_MOUSE");
  EXPECT_EQ(MouseModesOn(), "\x1b[?1000h\x1b[?1002h\x1b[?1006h");
  // The modes are switched off in the reverse order.
  EXPECT_EQ(MouseModesOff(), "\x1b[?1006l\x1b[?1002l\x1b[?1000l");
  setenv("DRILL_MOUSE", "1", 1);
  EXPECT_TRUE(MouseWanted());
  // The variable has to be read at each call, as its value changes within one process here.
  setenv("DRILL_MOUSE", "0", 1);
  EXPECT_EQ(MouseModesOn(), "");
  EXPECT_EQ(MouseModesOff(), "");
  // Clears the setting for tests that run later in this process; the checks above are EXPECTs, so
  // a failed one still reaches this line.
  unsetenv("DRILL_MOUSE");
}

}  // namespace
