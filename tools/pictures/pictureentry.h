// The panels and help pages that the picture commands name by number.
#pragma once

#include <string>

#include "store/settings.h"

// A number 1..last written in decimal digits, or a ToolError naming what.
int ParseEntryNumber(const std::string& word, const std::string& what, int last);
// Panel or help page n (1..30) of the loaded settings, when it has a name;
// a ToolError otherwise.
PanelDef& NamedPanel(int n);
HelpPageDef& NamedHelpPage(int n);
