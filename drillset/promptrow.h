// The questions and notices that the keyboard and prompt editors put on the
// prompt row.
#pragma once

#include <string>
#include <string_view>

#include "screenlib/colours.h"
#include "screenlib/keys.h"
#include "store/settings.h"

// Asks the Y/N question in colour 10 with the bell; true when the answer
// field holds Y (whichever key ended it).
bool ConfirmDelete(std::string_view question, KeyCode& key);
// Shows text followed by the limit in two columns and the bell, and waits
// for one key, read into key.
void ShowLimitReached(std::string_view text, int limit, KeyCode& key);

// Stores the text a field on the prompt row ended with, only when it changed:
// the field gives its text without the blanks around it, so a stored text
// that differs from it only in those (or in a length byte above the
// capacity) keeps its stored bytes.
template <int N>
void StoreFieldText(PString<N>& stored, const std::string& value) {
  std::string shown = stored.Text();
  TrimBlanks(shown);
  if (value != shown) stored.Set(value);
}
