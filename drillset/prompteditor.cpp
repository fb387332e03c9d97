/*
 * Applies one key from the list screen to prompt list A or B, working directly on the shared
 * prompts records. EditPromptList checks the list and line numbers, takes the state for the
 * history first and hands it to RecordChange last. The typing itself is left to EditPromptLine,
 * which serves both the edit and the add.
 */
#include "drillset/prompteditor.h"

#include <algorithm>
#include <string>

#include "drillset/pendingedit.h"
#include "drillset/promptrow.h"
#include "drillset/undo.h"
#include "screenlib/areas.h"
#include "screenlib/colours.h"
#include "screenlib/field.h"
#include "screenlib/menu.h"
#include "screenlib/screenguard.h"

namespace {

constexpr int labelX = 3, lineX = 17, lineWidth = 60;

std::int16_t& Count(int list) { return list == 1 ? prompts.countA : prompts.countB; }

PString<60>& Line(int list, int i) {
  PromptPair& pair = prompts.pairs[static_cast<std::size_t>(i - 1)];
  return list == 1 ? pair.lineA : pair.lineB;
}

void DeleteLine(int list, int n) {
  for (int i = n; i < PromptCount; ++i) Line(list, i) = Line(list, i + 1);
  Line(list, PromptCount).Set("");
}

}  // namespace

void EditPromptLine(PString<60>& line, KeyCode& key) {
  ShowPromptLine("");
  MoveCursor(labelX, PromptRow);
  PutText("Prompt line : ");
  std::string value = line.Text();
  // If FieldTextNow returns false there is no typed text to take, and the line stays as it is.
  const PendingEdit pending([&line] {
    std::string typed;
    if (FieldTextNow(typed)) StoreFieldText(line, typed);
  });
  // Enter on an empty field asks again; only Esc can leave with an empty value. What InputField
  // returned is stored after Esc too.
  do {
    value = InputField("", value, lineX, PromptRow, lineWidth, KeySet{KeyEnter, KeyEsc}, key, 'A', FieldVisual);
  } while (value.empty() && key != KeyEsc);
  StoreFieldText(line, value);
}

void EditPromptList(int list, KeyCode key, int n) {
  if (list != 1 && list != 2) return;
  ScreenGuard guard;
  SetKeyLabel(9, "", "");
  SetKeyLabel(10, "", "");
  // A count from the file outside 0..20 is used as its nearest limit; the
  // stored word changes only with an add or a delete.
  const int used = std::clamp<int>(Count(list), 0, PromptCount);
  const std::string name = list == 1 ? "list A" : "list B";
  // Each call makes at most one change, a step of the history.
  SettingsStep before = BeforePrompts(key == KeyF10  ? "prompt added to " + name
                                      : key == KeyF9 ? "prompt " + std::to_string(n) + " deleted from " + name
                                                     : "prompt " + std::to_string(n) + " of " + name);
  if (key == KeyEnter && n >= 1 && n <= PromptCount) {
    EditPromptLine(Line(list, n), key);
  } else if (key == KeyF10) {
    if (used >= PromptCount) {
      ShowLimitReached("Too many prompts entered. Max = ", PromptCount, key);
    } else {
      PString<60>& line = Line(list, used + 1);
      // Registered before the field's own edit inside EditPromptLine, so it is stored after it:
      // the typed text is in line by the time this store looks whether it is empty.
      const PendingEdit adding([&line, list, used] {
        if (!line.Empty()) Count(list) = static_cast<std::int16_t>(used + 1);
      });
      EditPromptLine(line, key);
      // A line left empty is not added: it would be in use and never shown.
      if (!line.Empty()) Count(list) = static_cast<std::int16_t>(used + 1);
    }
  } else if (key == KeyF9 && n >= 1 && n <= used) {
    if (ConfirmDelete("Are you sure you want to delete this prompt (Y/N) : ", key)) {
      DeleteLine(list, n);
      // Counted from the clamped value: a stored count of 25 with room for 20 becomes 19.
      Count(list) = static_cast<std::int16_t>(used - 1);
    }
  }
  RecordChange(std::move(before));
}
