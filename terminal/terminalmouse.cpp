#include "terminal/terminalmouse.h"

#include <cstdlib>
#include <cstring>

#include "store/console.h"

namespace {

constexpr char Esc = 27;

// The button code of either form: the low two bits a button (3 none), 4
// Shift, 8 Alt, 16 Ctrl, 32 motion, 64 the wheel, 128 the further buttons.
// Release: the SGR form's 'm', or the X10 form's button 3.
MouseParse EventOf(int code, int x, int y, bool release, bool sgr, MouseEvent& event) {
  event = MouseEvent{};
  event.shift = (code & 4) != 0;
  event.alt = (code & 8) != 0;
  event.ctrl = (code & 16) != 0;
  const int button = code & 3;
  const bool motion = (code & 32) != 0;
  if (code & 128) return MouseParse::Dropped;
  if (code & 64) {
    if (motion || release || button > 1) return MouseParse::Dropped;
    event.kind = button == 0 ? MouseEvent::Kind::WheelUp : MouseEvent::Kind::WheelDown;
  } else if (motion) {
    if (button == 3 || release) return MouseParse::Dropped;  // moved with no button held
    event.kind = MouseEvent::Kind::Drag;
  } else if (sgr && button == 3) {
    return MouseParse::Dropped;
  } else if (release || button == 3) {
    event.kind = MouseEvent::Kind::Release;
  } else {
    event.kind = MouseEvent::Kind::Press;
  }
  event.button = static_cast<std::uint8_t>(button == 3 ? 0 : button);
  if (x < 1 || x > ScreenColumns || y < 1 || y > ScreenRows) return MouseParse::Dropped;
  event.x = static_cast<std::uint8_t>(x);
  event.y = static_cast<std::uint8_t>(y);
  return MouseParse::Event;
}

// ESC [ < b ; x ; y M|m: three decimal numbers.
MouseParse ParseSgr(std::string_view b, bool late, MouseEvent& event, std::size_t& length) {
  constexpr std::size_t MaxLength = 24;
  int numbers[3] = {0, 0, 0};
  int count = 0;
  bool digits = false;
  for (std::size_t i = 3; i < b.size(); ++i) {
    const char c = b[i];
    if (c >= '0' && c <= '9' && i < MaxLength) {
      numbers[count] = numbers[count] * 10 + (c - '0');
      if (numbers[count] > 99999) numbers[count] = 99999;
      digits = true;
      continue;
    }
    if (c == ';' && count < 2 && digits) {
      ++count;
      digits = false;
      continue;
    }
    length = i + 1;
    if ((c == 'M' || c == 'm') && count == 2 && digits)
      return EventOf(numbers[0], numbers[1], numbers[2], c == 'm', true, event);
    // Broken: dropped up to the byte that broke it, which is dropped too
    // unless it may start a key of its own.
    if (c == Esc || static_cast<unsigned char>(c) < 0x20) length = i;
    return MouseParse::Dropped;
  }
  if (!late) return MouseParse::Wait;
  length = b.size();
  return MouseParse::Dropped;
}

}  // namespace

MouseParse ParseMouseReport(std::string_view b, bool late, MouseEvent& event, std::size_t& length) {
  if (b.size() < 2 || b[0] != Esc || b[1] != '[') return MouseParse::NotMouse;
  if (b.size() == 2) return MouseParse::NotMouse;  // the key decoder waits for ESC [ as it does for keys
  if (b[2] == '<') return ParseSgr(b, late, event, length);
  if (b[2] != 'M') return MouseParse::NotMouse;
  if (b.size() < 6) return late ? MouseParse::NotMouse : MouseParse::Wait;
  const int code = static_cast<unsigned char>(b[3]) - 32, x = static_cast<unsigned char>(b[4]) - 32,
            y = static_cast<unsigned char>(b[5]) - 32;
  length = 6;
  if (code < 0) return MouseParse::Dropped;
  return EventOf(code, x, y, false, false, event);
}

bool MouseWanted() {
  const char* v = std::getenv("DRILL_MOUSE");
  return v == nullptr || std::strcmp(v, "0") != 0;
}

// Kept in this one place, so the terminal's start and end strings take them
// whole: 1000 clicks, 1002 drags with a button held, 1006 the SGR form (a
// terminal without it sends the X10 form, also read).
std::string MouseModesOn() { return MouseWanted() ? "\x1b[?1000h\x1b[?1002h\x1b[?1006h" : ""; }
std::string MouseModesOff() { return MouseWanted() ? "\x1b[?1006l\x1b[?1002l\x1b[?1000l" : ""; }
