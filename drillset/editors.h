// The editors behind the list screen, and the one hand-over that reaches
// them. The list screen calls HandToEditor with every key it does not act on
// itself (Enter on a row, Esc, F8, F9, F10); HandToEditor calls the editor of
// the section. Each editor lives in its own module (paneleditor,
// helpeditor, keyboardeditor, prompteditor, colourpicker), includes
// sections.h and defines its entry point declared here; until it exists, its
// do-nothing definition in editors.cpp stands in. Adding an editor means
// adding its module and deleting its stand-in: the list screen is not touched.
#pragma once

#include <string_view>

#include "drillset/sections.h"
#include "screenlib/keys.h"

// Edits panel n / help page n (Enter only).
void EditPanel(int n);
void EditHelpPage(int n);
// Acts on key (Enter, Esc, F8, F9, F10) for keyboard n (0: the list is empty).
void EditKeyboards(KeyCode key, int n);
// list 1 is list A, 2 is list B; key and n as for EditKeyboards.
void EditPromptList(int list, KeyCode key, int n);
// Lets the user choose attr; the label is redrawn at (x, y) in it as it changes.
void PickColour(int which, Byte& attr, int x, int y, std::string_view label);

// current: the entry of the selected row, 0 when the page has none;
// selectedRow: its row on the page (1..16).
void HandToEditor(ListKind kind, KeyCode key, int current, int selectedRow);
