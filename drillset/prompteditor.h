// The prompt line editor: edits, adds and deletes the lines of prompt list A
// (list 1) or B (list 2).
#pragma once

#include "screenlib/keys.h"
#include "store/settings.h"

// Acts on key, what the list screen received (Enter, F9 and F10 act), for
// line n of list 1 (list A) or 2 (list B), the selected one (0 when the list
// shows none).
void EditPromptList(int list, KeyCode key, int n);
void EditPromptLine(PString<60>& line, KeyCode& key);
