// The one hand-over from the list screen to the editors. The list screen
// calls HandToEditor with every key it does not act on itself (Enter on a
// row, Esc, F8, F9, F10); HandToEditor calls the editor of the section, each
// declared in its own module's header. Adding an editor means adding its
// module and its case here: the list screen is not touched.
#pragma once

#include "drillset/sections.h"
#include "screenlib/keys.h"

// current: the entry of the selected row, 0 when the page has none;
// selectedRow: its row on the page (1..16).
void HandToEditor(ListKind kind, KeyCode key, int current, int selectedRow);
