#include "tools/usage.h"

std::string UsageText() {
  return R"(drillsettings: build a settings file HEBREW.FIL from a readable text form, or
show one in that form; draw its pictures; exchange its panels and help pages
as ANSI art.

  drillsettings build SETTINGS.json HEBREW.FIL    (SETTINGS.json -: stdin)
  drillsettings dump HEBREW.FIL [SETTINGS.json]   (standard output without a name)
  drillsettings render HEBREW.FIL WHAT OUT.png [--scale N] [--font UNIFONT.hex]
  drillsettings export HEBREW.FIL panel N|help N OUT [--utf8] [--reading-order rtl|ltr|auto]
                (OUT -: stdout)
  drillsettings import HEBREW.FIL panel N|help N IN [--crop] [--utf8] [--reading-order rtl|ltr|auto]
                (IN -: stdin)
  drillsettings --version

Pictures and art
  render draws, as the settings editor draws it, in GNU Unifont and the VGA
  colours, enlarged N times: WHAT is panel N, help N [PAGE] (one screen page
  of a help text), screen title, screen main, screen help N [PAGE] or
  screen list KIND (1..6).
  export writes a panel or a whole help text as ANSI art: .ans (the screen
  bytes, SGR colours, a SAUCE record) or, with --utf8, UTF-8 for a terminal.
  import reads such art (.ans in code page 437 or 862, or UTF-8 with SGR
  colours) into the panel (32 columns, 12 rows) or help page (76 columns);
  larger art is refused with its row and column unless --crop cuts it.

Bad input is reported with its place (for example menus.4.items.2.text) and
nothing is written; the output file is replaced only when all of it is ready.
Inputs are regular files or standard input (a FIFO or device named is
refused), of at most 2,125,961,216 bytes of text form (four times the largest
settings file) or 83,883,520 bytes of art (the largest help text at 32 bytes
a cell). An output that is the input, or a file drillset has open, is not
written; a standard output that cannot take it all is an error (status 1).

The text form (JSON)
  Every field may be left out and then counts as empty or zero, except where
  "required" is said. Entries of the fixed tables are keyed by their number
  from 1: "menus": { "4": { ... } }. Lists (items, lines, prompts) count
  from 1 in messages.

  codePage      862 (default; 437 when DRILL_CODEPAGE=437) or 437: how texts
                are read and written. In 862 the bytes 0x80..0x9A are the
                Hebrew letters alef..tav; all other bytes are the PC character
                set, control codes as their screen glyphs (0x18 is an up
                arrow). Any byte may be written \xHH (in JSON "\\xHH"); dumps
                write 0x00 and 0xFF that way.
  sectionPos0   the unused first header word, six hex bytes (kept by dumps)
  menus         1..20: { "name", "title" (30 characters each),
                "items": [ { "text" (40, required), "page" 1..30 (required) } ] }
                at most 9 items. The settings editor uses menu 4 as its main
                menu and menu 5 for the keyboard properties.
  colours       1..30: { "name" (30), "attr" (required) }
                An attribute is "0xBF": background digit B (8..F blink),
                foreground digit F.
  keyboardSet   { "normalLabel", "alternateLabel" (20 each),
                "defaultNormal", "defaultAlternate" 1..5,
                "keyboards": 1..5: { "name" (30), "shortName" (10),
                  "kind": "Normal" | "Alternate" (required),
                  "direction": "Left to right" | "Right to left" (required),
                  "charMapBase": "zero" (default, nothing assigned) |
                                 "identity" (codes 1..127 type themselves),
                  "charMap": { "q": "/", "t": "..." } the keys (codes below
                  128) whose character differs from the base; "" is no
                  assignment,
                  "spare": the unused byte 0..255 } }
  prompts       { "listA": [ "..." ], "listB": [ "..." ] } up to 20 lines of
                60 characters each
  panels        1..30: { "name" (30), "background" (required), "lines" }
                up to 12 lines of 32 cells
  helpPages     1..30: { "name", "title" (30 each), "background" (required),
                "lines" } lines of 76 cells
  A line is a text, blanks filling the rest of the row, every cell in the
  page's background; or { "text": "...", "attrs": "1F*10 4E 1F*3" }, whose
  attribute runs (HH two hex digits, *N a count) colour the cells from the
  first; cells after the runs take the background. A line cannot hold the
  byte 0.
  A text as a plain string stands as the screen shows it, from left to
  right, Hebrew too. It may also be written in reading order, as an editor
  shows Hebrew: { "reading": "...", "direction": "Right to left" } (or
  "Left to right", or "auto": from the first letter, the default). The
  bidirectional algorithm lays it out into screen order; a line in reading
  order fills its row, so right to left it stands at the right end.
  "readingOrder": "Right to left" (or "Left to right", "auto") in a panel or
  help page reads all its plain-string lines that way (a line object there
  gives "reading", in the page's direction, or "text"). Dumps write the
  screen order as "text" and, where it differs, the reading order beside
  it; given both, they must agree. Attribute runs always count cells from
  the left.
)";
}
