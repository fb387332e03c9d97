/*
 * Builds the tool's command summary as one fixed string and hands it back without printing it; it
 * takes no input and keeps no state, so each call gives the same text.
 */
#include "tools/usage.h"

// The raw literal keeps spaces and line breaks exactly as typed, so indenting it to match the code
// would shift the output. Text starts right after the opening parenthesis to avoid a blank first
// line, and the last line brings its own newline. All 24 lines are already used: a new one needs
// another removed. A closing parenthesis directly followed by a double quote would end the string
// early.
std::string UsageText() {
  return R"(Usage: drillsettings build SETTINGS.json HEBREW.FIL
       drillsettings dump HEBREW.FIL [SETTINGS.json]
       drillsettings render HEBREW.FIL WHAT OUT.png [--scale N] [--font FILE]
       drillsettings export HEBREW.FIL panel N|help N OUT [--utf8]
                     [--reading-order rtl|ltr|auto]
       drillsettings import HEBREW.FIL panel N|help N IN [--crop] [--utf8]
                     [--reading-order rtl|ltr|auto]
       drillsettings --help | --version
Build a settings file HEBREW.FIL from its readable text form (JSON), or show
one in that form (dump without SETTINGS.json: standard output); draw its
pictures; exchange its panels and help pages as ANSI art. SETTINGS.json or
IN given as -: standard input; OUT given as -: standard output.

  render  draws as the settings editor does, in GNU Unifont, N times larger.
          WHAT: panel N, help N [PAGE], screen title, screen main,
          screen help N [PAGE] or screen list KIND (1..6).
  export  writes ANSI art: .ans with a SAUCE record, or UTF-8 with --utf8.
  import  reads .ans (code page 437 or 862) or UTF-8 art into the panel
          (32x12) or help page (76 columns); --crop cuts larger art.
Bad input is reported with its place (menus.4.items.2.text) and nothing is
written. An output that is the input, or a file drillset has open, is not
written. DRILL_CODEPAGE (862 or 437): the code page of the texts.
Exit status: 0 success, 1 bad input or a file error, 2 wrong arguments.
The whole text form, the input limits and the art: see drillsettings(1).
)";
}
