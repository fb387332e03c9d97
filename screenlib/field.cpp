#include "screenlib/field.h"

#include <algorithm>

#include "screenlib/areas.h"
#include "screenlib/colours.h"
#include "screenlib/helpkey.h"
#include "screenlib/keyboardhelp.h"
#include "screenlib/menu.h"
#include "screenlib/undostack.h"
#include "store/settings.h"

namespace {

// The text being edited: always fieldLength characters in typing order, and
// the place of the cursor in it (1-based).
struct FieldEdit {
  std::string text;
  int length = 1;
  int pos = 1;
};

bool Accepted(FieldType type, KeyCode key) {
  switch (type) {
    case 'I':
    case 'Z':
      return key == ' ' || (key >= '0' && key <= '9');
    case 'A':
      return key >= 32 && !IsControlKey(key);
    default:  // 'Y'
      return key == 'N' || key == 'Y' || key == 'n' || key == 'y';
  }
}

// The cell of the field where character pos stands.
int CursorColumn(const FieldEdit& f, int fieldX, FieldStyle style) {
  if (style == FieldVisual || FieldLeftToRight(style)) return fieldX + f.pos - 1;
  return fieldX + f.length - f.pos;
}

void RemoveAt(FieldEdit& f, int at) {
  f.text.erase(static_cast<std::size_t>(at - 1), 1);
  f.text.resize(static_cast<std::size_t>(f.length), ' ');
}

// Backspace: the visual style blanks the cell behind the cursor in its typing
// direction and shifts nothing; the others remove the character before it.
void Backspace(FieldEdit& f, FieldStyle style, int d) {
  if (style == FieldVisual) {
    // Typing right to left, the cell behind the cursor is to its right: at
    // the field's right end there is none.
    const int back = f.pos - d;
    if (f.pos <= 1 || back > f.length) {
      SoundBell();
      return;
    }
    f.pos = back;
    f.text[static_cast<std::size_t>(f.pos - 1)] = ' ';
    return;
  }
  if (f.pos <= 1) {
    SoundBell();
    return;
  }
  RemoveAt(f, f.pos - 1);
  --f.pos;
}

// A key's change of the text: the text it puts back, with the cursor there,
// and the cursor for the other way.
struct FieldStep {
  std::string text;
  int pos = 1;
  int otherPos = 1;
};

std::size_t StepBytes(const FieldStep& step) { return sizeof(FieldStep) + step.text.capacity(); }

// Alt+U and Alt+E: the text and cursor before the key undone, or after the
// key redone; the bell when there is none.
void StepField(UndoStack<FieldStep>& history, Byte chord, FieldEdit& f) {
  const bool undo = chord == ChordUndo;
  std::optional<FieldStep> step = history.Take(undo);
  if (!step) {
    SoundBell();
    return;
  }
  std::swap(f.text, step->text);
  f.pos = step->pos;
  std::swap(step->pos, step->otherPos);
  const std::size_t bytes = StepBytes(*step);
  history.Return(undo, std::move(*step), bytes);
}

void Type(FieldEdit& f, KeyCode key, FieldStyle style, int d) {
  f.text[static_cast<std::size_t>(f.pos - 1)] = static_cast<char>(key);
  PutGlyphs(std::string(1, static_cast<char>(key)));
  f.pos += style == FieldVisual ? d : 1;
}

// The field being typed into, innermost first.
struct TypedField {
  const FieldEdit* edit = nullptr;
  FieldType type = 'A';
};
TypedField typed;

// Marks the field as the one typed into for as long as it lives.
struct TypingInto {
  TypingInto(const FieldEdit& f, FieldType type) : outer(typed) { typed = {&f, type}; }
  ~TypingInto() { typed = outer; }
  TypingInto(const TypingInto&) = delete;
  TypingInto& operator=(const TypingInto&) = delete;
  TypedField outer;
};

// What the field gives back: a yes/no letter in capitals, no blanks around.
std::string FieldResult(std::string text, FieldType type) {
  if (type == 'Y') text = UpperCase(text);
  TrimBlanks(text);
  return text;
}

}  // namespace

bool FieldTextNow(std::string& text) {
  if (!typed.edit) return false;
  text = typed.edit->text;
  text.resize(static_cast<std::size_t>(typed.edit->length), ' ');
  text = FieldResult(text, typed.type);
  return true;
}

bool FieldLeftToRight(FieldStyle style) {
  switch (style) {
    case FieldPlain:
      return true;
    case FieldNormal:
      return KeyboardLeftToRight(keyboardSet.defaultNormal);
    case FieldAlternate:
      return KeyboardLeftToRight(keyboardSet.defaultAlternate);
    default:
      return KeyboardLeftToRight(currentKeyboard);
  }
}

std::string FieldImage(std::string_view text, int width, FieldStyle style) {
  width = std::clamp(width, 0, MaxFieldLength);
  std::string image(text.substr(0, static_cast<std::size_t>(width)));
  image.resize(static_cast<std::size_t>(width), ' ');
  if (style != FieldVisual && !FieldLeftToRight(style)) std::reverse(image.begin(), image.end());
  return image;
}

void ShowField(std::string_view prompt, std::string_view text, int width, int x, int y, FieldStyle style) {
  MoveCursor(x, y);
  PutText(prompt);
  // Field text is drawn as glyphs: a stored or typed byte never acts as a
  // control code.
  PutGlyphs(FieldImage(text, width, style));
}

std::string InputField(std::string_view prompt, std::string_view initial, int x, int y, int fieldLength,
                       const KeySet& exits, KeyCode& key, FieldType type, FieldStyle style) {
  const bool keyboardField = style != FieldPlain;
  if (keyboardField) {
    SetKeyLabel(2, " Help", "Keybrd");
    SetKeyLabel(3, "Change", "Keybrd");
  }
  if (style == FieldNormal) currentKeyboard = keyboardSet.defaultNormal;
  if (style == FieldAlternate) currentKeyboard = keyboardSet.defaultAlternate;
  SetColour(Colour::Choice);
  if (type == 'Y' && fieldLength != 1) FatalSettingsError("ERROR: ILEAGAL LENGTH FOR Y/N INPUT IN PROCEDURE INPUT");
  if (type != 'I' && type != 'Z' && type != 'A' && type != 'Y')
    FatalSettingsError("ERROR: ILLEGAL TYPE -(D,I,A,Y) IN PROCEDURE INPUT");

  prompt = prompt.substr(0, MaxFieldLength);
  FieldEdit f;
  f.length = std::clamp(fieldLength, 1, MaxFieldLength);
  f.text = std::string(initial.substr(0, MaxFieldLength));
  const int fieldX = x + static_cast<int>(prompt.size());
  ShowField(prompt, f.text, f.length, x, y, style);
  const TypingInto typing(f, type);
  // Each key's change of the text is a step, back to the text as it opened.
  UndoStack<FieldStep> history;
  const KeySet chords{ChordUndo, ChordRedo};
  do {
    f.text.resize(static_cast<std::size_t>(f.length), ' ');
    f.pos = std::clamp(f.pos, 1, f.length);
    const int d = FieldLeftToRight(style) ? 1 : -1;
    MoveCursor(CursorColumn(f, fieldX, style), y);
    Byte chord = 0;
    GetKeyOrChord(key, chord, chords);
    if (chord != 0) {
      StepField(history, chord, f);
      ShowField(prompt, f.text, f.length, x, y, style);
      continue;  // key is 0, in no set of exits
    }
    // A one-line field ends at a pasted line break, as at Enter; the rest of
    // that paste goes (with a bell), or it would land on the screens after
    // the field and its next line break act there.
    if (key == KeyEnter && LastKeyPasted()) DropRestOfPaste();
    if (keyboardField) key = TranslateKey(key);
    const FieldEdit before = f;
    switch (key) {
      case KeyF2:
        if (keyboardField) ShowKeyboardHelp();
        break;
      case KeyF3:
        if (keyboardField) {
          ChooseKeyboard(style);
          ShowField(prompt, f.text, f.length, x, y, style);
        }
        break;
      case KeyRight:
        f.pos += style == FieldVisual ? 1 : d;
        break;
      case KeyLeft:
        f.pos -= style == FieldVisual ? 1 : d;
        break;
      case KeyBackspace:
        Backspace(f, style, d);
        ShowField(prompt, f.text, f.length, x, y, style);
        break;
      case KeyDel:
        RemoveAt(f, f.pos);
        ShowField(prompt, f.text, f.length, x, y, style);
        break;
      default:
        if (Accepted(type, key)) {
          Type(f, key, style, d);
        } else if (!exits.Contains(key)) {
          SoundBell();
        }
    }
    if (f.text != before.text) {
      FieldStep step{before.text, before.pos, f.pos};
      const std::size_t bytes = StepBytes(step);
      history.Push(std::move(step), bytes);
    }
  } while (!exits.Contains(key));

  // A Z field gives its digits as an I field does: no program fills them.
  f.text = FieldResult(f.text, type);
  SetColour(Colour::Text);
  ShowField(prompt, f.text, f.length, x, y, style);
  if (keyboardField) {
    SetKeyLabel(2, "", "");
    SetKeyLabel(3, "", "");
  }
  return f.text;
}
