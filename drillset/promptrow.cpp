/*
 * Both functions take over the prompt row, wait there for the user and hand the ending key back to
 * the caller through key.
 */
#include "drillset/promptrow.h"

#include <string>

#include "screenlib/areas.h"
#include "screenlib/colours.h"
#include "screenlib/field.h"

namespace {
constexpr int questionX = 3, answerX = 57;
}  // namespace

bool ConfirmDelete(std::string_view question, KeyCode& key) {
  ShowPromptLine("");
  MoveCursor(questionX, PromptRow);
  SetColour(Colour::Warning);
  PutText(question);
  SoundBell();
  // The field starts empty, so an answer left blank counts as no.
  return InputField("", "", answerX, PromptRow, 1, KeySet{KeyEnter, KeyEsc}, key, 'Y', FieldPlain) == "Y";
}

void ShowLimitReached(std::string_view text, int limit, KeyCode& key) {
  ShowPromptLine(std::string(text) + NumberText(limit, 2, 0) + "\x07");
  key = ReadKbdChar();
}
