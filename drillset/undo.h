// The run's undo history of the settings: each change made to them (a
// field's result stored, a line or keyboard added or deleted, a key
// assigned, a colour picked, an editor left with its page changed) is a
// step, held as a copy of the record it changed. Undo puts the record back
// and keeps the one it replaces for a redo; a new change ends the redos.
// The lists and menus undo with Alt+U and redo with Alt+E.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <variant>

#include "store/console.h"
#include "store/settings.h"

// Whole records, copied and assigned as they are; the large fixed ones are
// held apart, so that a step of a small one stays small.
struct ColourRecord {
  int n = 0;
  ColourEntry entry;
};
struct ColoursRecord {
  std::unique_ptr<std::array<ColourEntry, ColourCount>> entries;
};
struct KeyboardsRecord {
  std::unique_ptr<KeyboardSet> set;
};
struct PromptsRecord {
  std::unique_ptr<PromptLists> lists;
};
struct PanelRecord {
  int n = 0;
  PanelDef def;
};
struct HelpPageRecord {
  int n = 0;
  HelpPageDef def;
};

struct SettingsStep {
  std::string what;  // named on the prompt line: "Undone: colour 3"
  std::variant<ColourRecord, ColoursRecord, KeyboardsRecord, PromptsRecord, PanelRecord, HelpPageRecord> record;
};

// The record as it is now, before a change, with the step's name.
SettingsStep BeforeColour(int n);
SettingsStep BeforeColours(std::string what);
SettingsStep BeforeKeyboards(std::string what);
SettingsStep BeforePrompts(std::string what);
SettingsStep BeforePanel(int n);
SettingsStep BeforeHelpPage(int n);

// After the change: the step goes into the history when the record is not
// as it was before it; else the record gets back the copy exactly (an editor
// left with all its changes undone leaves its record as it found it).
void RecordChange(SettingsStep before);

// Alt+U (ChordUndo) or Alt+E (ChordRedo): puts the record of the step back
// and returns the note for the prompt line ("Undone: colour 3"); with
// nothing to undo or redo, the bell and an empty note.
std::string StepSettings(Byte chord);

// The history of a new run: no steps.
void ResetSettingsHistory();
// What its steps hold, in bytes.
std::size_t SettingsHistoryBytes();
