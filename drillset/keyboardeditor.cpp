#include "drillset/keyboardeditor.h"

#include <functional>
#include <string>

#include "drillset/keymapeditor.h"
#include "drillset/pendingedit.h"
#include "drillset/promptrow.h"
#include "drillset/undo.h"
#include "screenlib/areas.h"
#include "screenlib/choice.h"
#include "screenlib/colours.h"
#include "screenlib/field.h"
#include "screenlib/keyboardhelp.h"
#include "screenlib/menu.h"
#include "screenlib/screenguard.h"

namespace {

constexpr int keyboardMenu = 5;
constexpr int labelX = 3;
constexpr int kindChoices = 9, directionChoices = 10;

// One of two text fields asked in turn on the prompt row, and where its text
// is stored.
struct PairField {
  const char* label;
  int labelX, fieldX, width;
  std::string value;
  std::function<void(const std::string&)> store;
};

// Asks the fields in turn: Esc goes back one, any other exit key on; an
// emptied field asks again unless it ended with Esc, which keeps it empty.
// Each field is stored as it ends, so the next one (its F3 keyboard choice,
// say) already sees it.
void EditFieldPair(PairField (&fields)[2], KeyCode& key) {
  ShowPromptLine("");
  int field = 1;
  // The field being typed into is stored as its end would store it.
  const PendingEdit pending([&fields, &field] {
    std::string typed;
    if ((field == 1 || field == 2) && FieldTextNow(typed)) fields[field - 1].store(typed);
  });
  do {
    PairField& f = fields[field - 1];
    MoveCursor(f.labelX, PromptRow);
    PutText(f.label);
    do {
      f.value = InputField("", f.value, f.fieldX, PromptRow, f.width, KeySet{KeyEnter, KeyEsc}, key, 'A', FieldVisual);
    } while (f.value.empty() && key != KeyEsc);
    f.store(f.value);
    field += key == KeyEsc ? -1 : 1;
  } while (field != 0 && field != 3);
}

void EditRoleLabels(KeyCode& key) {
  PairField fields[2] = {{"Normal Name : ", labelX, 17, 20, keyboardSet.normalLabel.Text(),
                          [](const std::string& v) { StoreFieldText(keyboardSet.normalLabel, v); }},
                         {"Alternate Name : ", 40, 57, 20, keyboardSet.alternateLabel.Text(),
                          [](const std::string& v) { StoreFieldText(keyboardSet.alternateLabel, v); }}};
  EditFieldPair(fields, key);
}

// The default changes only when the choice is moved off the keyboard it
// opened on: a stored number that no keyboard answers to stays as it is.
std::int16_t ChooseDefault(const char* prompt, std::int16_t keyboard) {
  ShowPromptLine(prompt);
  currentKeyboard = keyboard;
  const std::int16_t openedOn = ChooseKeyboard(0);
  return currentKeyboard == openedOn ? keyboard : currentKeyboard;
}

void EditDefaultKeyboards() {
  const std::int16_t remembered = currentKeyboard;
  keyboardSet.defaultNormal = ChooseDefault("Choose the default normal keyboard.", keyboardSet.defaultNormal);
  keyboardSet.defaultAlternate = ChooseDefault("Choose the default alternate keyboard.", keyboardSet.defaultAlternate);
  currentKeyboard = remembered;
}

void EditProperty(int item, KeyboardDef& kb, KeyCode& key) {
  switch (item) {
    case 1:
      EditKeyMap(kb.charMap, key);
      break;
    case 2:
      EditKeyboardNames(kb.name, kb.shortName, key);
      break;
    case 3:
      EditKeyboardDirection(kb.leftToRight, key);
      break;
    case 4:
      EditKeyboardKind(kb.kind, key);
      break;
    case 5:
      EditRoleLabels(key);
      break;
    case 6:
      EditDefaultKeyboards();
      break;
    default:
      break;
  }
}

// The four steps of a new keyboard, Esc stepping back; the keyboard goes
// into slot only when the last step is passed.
void AddKeyboard(KeyboardDef& slot, KeyCode& key) {
  // A new keyboard is Normal, as its kind choice opens, and its space types a
  // space; the editors of an existing keyboard change neither unasked.
  KeyboardDef scratch{};
  scratch.kind = 1;
  scratch.charMap[' '] = ' ';
  int step = 1;
  do {
    switch (step) {
      case 1:
        EditKeyboardNames(scratch.name, scratch.shortName, key);
        break;
      case 2:
        EditKeyboardKind(scratch.kind, key);
        break;
      case 3:
        EditKeyboardDirection(scratch.leftToRight, key);
        break;
      default:
        EditKeyMap(scratch.charMap, key);
        break;
    }
    step += key == KeyEsc ? -1 : 1;
  } while (step != 0 && step != 5);
  if (step == 5) slot = scratch;
}

KeyboardDef* FreeKeyboardSlot() {
  for (KeyboardDef& kb : keyboardSet.keyboards)
    if (kb.name.Empty()) return &kb;
  return nullptr;
}

// The name of a keyboard menu item's change on the prompt line after an undo.
std::string PropertyChange(int item, int entry) {
  const std::string keyboard = "keyboard " + std::to_string(entry);
  switch (item) {
    case 2:
      return keyboard + " names";
    case 3:
      return keyboard + " direction";
    case 4:
      return keyboard + " type";
    case 5:
      return "keyboard role names";
    default:
      return "default keyboards";
  }
}

void DeleteKeyboard(int entry) {
  for (int j = entry; j < KeyboardCount; ++j) *KeyboardAt(j) = *KeyboardAt(j + 1);
  *KeyboardAt(KeyboardCount) = KeyboardDef{};
}

}  // namespace

void EditKeyboardNames(PString<30>& name, PString<10>& shortName, KeyCode& key) {
  PairField fields[2] = {
      {"Keyboard Name : ", labelX, 19, 30, name.Text(), [&name](const std::string& v) { StoreFieldText(name, v); }},
      {"Short Name : ", 55, 68, 10, shortName.Text(),
       [&shortName](const std::string& v) { StoreFieldText(shortName, v); }}};
  EditFieldPair(fields, key);
}

void EditKeyboardKind(std::int16_t& kind, KeyCode& key) {
  ShowPromptLine("");
  MoveCursor(labelX, PromptRow);
  SetColour(Colour::Text);
  PutText("Keyboard type : ");
  // A kind outside 1..2 opens on "Normal", as the choice shows it; the stored
  // word changes only when another option than the one it opened on is left
  // highlighted.
  const int openedOn = kind == 2 ? 1 : 0;
  int option = openedOn;
  const PendingEdit pending([&kind, &option, openedOn] {
    if (option != openedOn) kind = static_cast<std::int16_t>(option + 1);
  });
  ChooseOption(kindChoices, 19, PromptRow, 0, 0, option, key, KeySet{KeyEnter, KeyEsc});
  if (option != openedOn) kind = static_cast<std::int16_t>(option + 1);
}

void EditKeyboardDirection(Byte& leftToRight, KeyCode& key) {
  int option = leftToRight ? 0 : 1;
  ShowPromptLine("");
  MoveCursor(labelX, PromptRow);
  SetColour(Colour::Text);
  PutText("Keyboard direction : ");
  ChooseOption(directionChoices, 24, PromptRow, 0, 0, option, key, KeySet{KeyEnter, KeyEsc});
  // The stored byte changes only with the direction (any non-zero is true).
  if (key == KeyEnter && (option == 0) != (leftToRight != 0)) leftToRight = option == 0;
}

void EditKeyboards(KeyCode key, int entry) {
  ScreenGuard guard;  // also brings back the list's labels of F9 and F10
  SetKeyLabel(9, "", "");
  SetKeyLabel(10, "", "");
  KeyboardDef* kb = KeyboardAt(entry);
  if (key == KeyEnter && kb) {
    ClearWorkArea();
    const int item = ShowMenu(1, *MenuAt(keyboardMenu), key, KeySet{KeyEnter, KeyEsc});
    ClearWorkArea();
    if (key != KeyEsc && item == 1) {
      EditProperty(item, *kb, key);  // each key assigned is a step of its own
    } else if (key != KeyEsc) {
      SettingsStep before = BeforeKeyboards(PropertyChange(item, entry));
      EditProperty(item, *kb, key);
      RecordChange(std::move(before));
    }
  } else if (key == KeyF10) {
    ClearWorkArea();
    if (KeyboardDef* slot = FreeKeyboardSlot()) {
      SettingsStep before =
          BeforeKeyboards("keyboard " + std::to_string(slot - keyboardSet.keyboards.data() + 1) + " added");
      AddKeyboard(*slot, key);
      RecordChange(std::move(before));
    } else {
      ShowLimitReached("Too many keyboards entered. Max = ", KeyboardCount, key);
    }
  } else if (key == KeyF9 && kb) {
    SettingsStep before = BeforeKeyboards("keyboard " + std::to_string(entry) + " deleted");
    if (ConfirmDelete("Are you sure you want to delete this keyboard (Y/N) : ", key)) DeleteKeyboard(entry);
    RecordChange(std::move(before));
  }
}
