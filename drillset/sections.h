// The six sections of the settings that the list screen shows, as data: what
// each holds, how many entries it has room for, the labels of the keys its
// editor acts on, and how to walk its named entries. Editors include this
// module, never the list screen.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "store/settings.h"

// The numbers are the main menu's choices that open each list.
enum class ListKind : int { Panels = 1, HelpPages = 2, Keyboards = 3, PromptsA = 4, PromptsB = 5, Colours = 6 };
constexpr int ListKindCount = 6;

constexpr bool IsListKind(int choice) { return choice >= 1 && choice <= ListKindCount; }
constexpr ListKind ListKindOf(int choice) { return static_cast<ListKind>(choice); }  // choice in 1..6

// Labels of a function key in the key bar; an empty upper line sets none.
struct KeyLabelText {
  std::string_view upper;
  std::string_view lower;
};

struct SectionTable {
  int capacity;                        // entries are numbered 1..capacity
  std::array<KeyLabelText, 3> labels;  // F8, F9, F10, set when the list opens
  bool rowsInOwnColour;                // each row drawn in the colour entry it names
};

constexpr int FirstLabelledKey = 8;  // labels[0] belongs to F8

constexpr std::array<SectionTable, ListKindCount> sectionTables = {{
    {PanelCount, {}, false},
    {HelpPageCount, {}, false},
    {KeyboardCount, {{{}, {"Delete", "Keybrd"}, {" Add", "Keybrd"}}}, false},
    {PromptCount, {{{}, {"Delete", "Prompt"}, {" Add", "Prompt"}}}, false},
    {PromptCount, {{{}, {"Delete", "Prompt"}, {" Add", "Prompt"}}}, false},
    {ColourCount, {{{" Std. ", "Colors"}, {}, {}}}, true},
}};

constexpr const SectionTable& Section(ListKind kind) { return sectionTables[static_cast<int>(kind) - 1]; }

// The text shown for entry n (1..capacity) of the section; empty for a free slot.
std::string EntryText(ListKind kind, int n);
// Copies the text of entry n into caption (at most 80 characters); n past
// the capacity becomes 0 and leaves caption alone.
void EntryName(ListKind kind, int& n, std::string& caption);
// The first named entry after n, or 0.
int NextEntry(ListKind kind, int n);
// The nearest named entry before n, or 0.
int PrevEntry(ListKind kind, int n);
