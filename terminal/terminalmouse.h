// Mouse reports of the terminal, pure so they can be checked as a table:
// bytes in, an event out. Two forms are read: SGR (ESC [ < b ; x ; y M or m)
// and the older X10/normal one (ESC [ M and three bytes, each value + 32).
// The key decoder asks here first at every Esc.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "store/backend.h"

enum class MouseParse {
  NotMouse,  // not a mouse report: the key decoder goes on with the bytes
  Wait,      // the start of one: more bytes may be on their way
  Event,     // one event, length bytes long
  Dropped,   // a report (or its broken start) of no use here, length bytes long
};
// The mouse report at the front of bytes. Late: the Esc delay has passed, so
// a report cut short is not waited for (a cut SGR report is dropped; a cut
// X10 one is left to the key decoder, as ESC [ M may be a key there). Events
// on cells outside the 80x25 screen, motion without a button, and buttons
// beyond the wheel's up and down are dropped.
MouseParse ParseMouseReport(std::string_view bytes, bool late, MouseEvent& event, std::size_t& length);

// What asks the terminal for mouse reports while the program has it (clicks,
// drags with a button held, the SGR form), and what turns them off again.
// Both are empty when DRILL_MOUSE is 0: the terminal's own selection stays.
std::string MouseModesOn();
std::string MouseModesOff();
// Whether DRILL_MOUSE leaves the mouse to the program (anything but "0").
bool MouseWanted();
