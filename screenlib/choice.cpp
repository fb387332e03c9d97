/*
 * Lets the user pick one answer from a fixed list on a single row, by arrow, blank, first letter
 * or mouse. ChooseOption lays the options out once and records their columns, then highlights,
 * waits, restores and moves until an exit key arrives. Texts come through one bounds-checked
 * lookup, so an unknown list acts as one empty option.
 */
#include "screenlib/choice.h"

#include <array>
#include <string_view>

#include "screenlib/areas.h"
#include "screenlib/colours.h"
#include "screenlib/helpkey.h"

namespace {

constexpr int ChoiceListCount = 11;
constexpr int ChoicesPerList = 11;

// Lists 1..11 at [0..10]; a list ends at its first empty text.
constexpr std::array<std::array<std::string_view, ChoicesPerList>, ChoiceListCount> choiceLists = {{
    {"Yes", "No"},
    {"Printer", "File"},
    {"     ", "Noun ", "ProNn", "Verb ", "Advb ", " Adj "},
    {"     ", "  M  ", "  F  ", "Both "},
    {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
    {"5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "55"},
    {"Retry", "Abort"},
    {"Quit now", "Continue"},
    {"Normal", "Alternate"},
    {"Left to right", "Right to left"},
    {"Continue", "Discard", "Later"},  // drillset: the edits an earlier run kept
}};

std::string_view ChoiceView(int list, int n) {
  // The empty result also ends a full list: list 6 has 11 texts, and index 11 is out of range
  // here.
  if (list < 1 || list > ChoiceListCount || n < 0 || n >= ChoicesPerList) return {};
  return choiceLists[list - 1][n];
}

Byte UpperLetter(Byte c) { return c >= 'a' && c <= 'z' ? static_cast<Byte>(c - 'a' + 'A') : c; }

}  // namespace

std::string ChoiceText(int list, int n) { return std::string(ChoiceView(list, n)); }

void ChooseOption(int list, int x, int y, int echoX, int echoY, int& choice, KeyCode& key, const KeySet& exits) {
  std::array<int, ChoicesPerList> column{};
  int last = 0;
  SetColour(Colour::Text);
  int col = x + 2;
  for (int n = 0;; ++n) {
    column[n] = col;
    MoveCursor(col, y);
    PutText(ChoiceView(list, n));
    PutText("  ");
    col += static_cast<int>(ChoiceView(list, n).size()) + 2;
    if (ChoiceView(list, n + 1).empty()) {
      last = n;
      break;
    }
  }
  // The last option's final column. With x = 10, list 1 puts Yes at 12 and No at 17, so end is 18
  // and 9 blanks clear the row.
  const int end = column[last] + static_cast<int>(ChoiceView(list, last).size()) - 1;
  if (choice < 0 || choice > last) choice = 0;

  auto next = [last](int n) { return n == last ? 0 : n + 1; };
  do {
    std::string_view text = ChoiceView(list, choice);
    SetColour(Colour::Choice);
    if (echoX > 0) {
      MoveCursor(echoX, echoY);
      PutText(text);
    }
    MoveCursor(column[choice], y);
    PutText(text);
    // A click on an option selects it, on the selected one it is Enter.
    int clicked = -1;
    do {
      GetKeyOrMouse(key);
      if (key != 0) break;
      const MouseEvent e = MouseEventRead();
      for (int n = 0; n <= last; ++n) {
        if (IsClickAt(e, column[n], y, static_cast<int>(ChoiceView(list, n).size()))) clicked = n;
      }
      if (clicked == choice) key = KeyEnter;
    } while (key == 0 && clicked < 0);
    MoveCursor(column[choice], y);
    SetColour(Colour::Text);
    PutText(text);
    // The echo is blanked at the old text's width, so a shorter choice leaves no tail.
    if (echoX > 0) {
      MoveCursor(echoX, echoY);
      PutText(RepeatChar(' ', static_cast<int>(text.size())));
    }

    if (key == 0) {
      choice = clicked;
    } else if (key == KeyRight || key == ' ') {
      choice = next(choice);
    } else if (key == KeyLeft) {
      choice = choice == 0 ? last : choice - 1;
    } else {
      // The search starts after the current choice and wraps, so a repeated key steps through
      // options sharing a first character: in list 6, typing 5 goes from 5 to 50, 55 and back.
      // Exit keys are tested only afterwards, so one that matches also moves the choice.
      for (int n = next(choice); n != choice; n = next(n)) {
        std::string_view t = ChoiceView(list, n);
        if (!t.empty() && UpperLetter(static_cast<Byte>(t[0])) == UpperLetter(key)) {
          choice = n;
          break;
        }
      }
    }
  } while (!exits.Contains(key));

  SetColour(Colour::Text);
  MoveCursor(x, y);
  PutText(RepeatChar(' ', end - x + 1));
  SetColour(Colour::Text);
  if (echoX > 0) {
    MoveCursor(echoX, echoY);
    PutText(ChoiceView(list, choice));
  }
}
