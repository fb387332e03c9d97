// The list screen of one settings section: sixteen named entries to a page.
// What each section holds is in sections.h; the editors it hands keys to in
// handover.h.
#pragma once

#include "screenlib/keys.h"

// listKind: the main menu's choice, 1..6 (see ListKind); others show nothing.
void RunListScreen(int listKind, KeyCode& key);
