// The prompt line editor: edits, adds and deletes the lines of prompt list A
// (list 1) or B (list 2).
#pragma once

#include "drillset/editors.h"
#include "screenlib/keys.h"
#include "screenlib/settings.h"

// EditPromptList(list, key, n), declared with the other editors: key is what
// the list screen received (Enter, F9 and F10 act), n the selected line (0
// when the list shows none).
void EditPromptLine(PString<60>& line, KeyCode& key);
