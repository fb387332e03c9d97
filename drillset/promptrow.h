// The questions and notices that the keyboard and prompt editors put on the
// prompt row.
#pragma once

#include <string_view>

#include "screenlib/keys.h"

// Asks the Y/N question in colour 10 with the bell; true when the answer
// field holds Y (whichever key ended it).
bool ConfirmDelete(std::string_view question, KeyCode& key);
// Shows text followed by the limit in two columns and the bell, and waits
// for one key, read into key.
void ShowLimitReached(std::string_view text, int limit, KeyCode& key);
