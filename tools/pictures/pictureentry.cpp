/*
 * Checks the panel and help page numbers given on a command line and finds their entries in the
 * loaded settings, reporting a bad number or a nameless entry as a ToolError.
 */
#include "tools/pictures/pictureentry.h"

#include "tools/toolerror.h"

int ParseEntryNumber(const std::string& word, const std::string& what, int last) {
  const std::string range = what + "s are numbered 1.." + std::to_string(last);
  if (word.empty() || word.size() > 6 || word.find_first_not_of("0123456789") != std::string::npos)
    Fail("", what + " \"" + word + "\" is not a number; " + range);
  // At most six digits get this far, so stoi cannot overflow; "007" gives 7.
  const int n = std::stoi(word);
  if (n < 1 || n > last) Fail("", what + " " + word + " does not exist; " + range);
  return n;
}

PanelDef& NamedPanel(int n) {
  PanelDef& panel = *PanelAt(n);
  if (panel.name.Empty()) Fail("", "panel " + std::to_string(n) + " has no name: it is a free entry");
  return panel;
}

HelpPageDef& NamedHelpPage(int n) {
  HelpPageDef& page = *HelpPageAt(n);
  if (page.name.Empty()) Fail("", "help page " + std::to_string(n) + " has no name: it is a free entry");
  return page;
}
