#include "drillset/driver.h"

#include <string>

#include "drillset/listscreen.h"
#include "drillset/promptrow.h"
#include "drillset/recovery.h"
#include "drillset/sections.h"
#include "drillset/undo.h"
#include "screenlib/areas.h"
#include "screenlib/colours.h"
#include "screenlib/menu.h"
#include "screenlib/titlescreen.h"
#include "store/console.h"
#include "store/settings.h"
#include "store/settingsfile.h"

// The frame, the separator above the prompt row and the F1 label stay for the
// whole run.
void DrawEditorFrame() {
  DrawKeyBar();
  SetKeyLabel(1, "Help", "");
  DoubleBox(EditorFrame.x, EditorFrame.y, EditorFrame.w, EditorFrame.h);
  MoveCursor(EditorFrame.x, EditorRuleRow);
  SetColour(Colour::Frame);
  PutText("\xC7" + RepeatChar(0xC4, EditorFrame.w - 2) + "\xB6");
  NewLine();
  SetColour(Colour::Text);
}

namespace {

constexpr int mainMenu = 4;

// Alt+Q: whether to end without saving. With no change to save it ends at
// once; else the user is asked.
bool LeaveWithoutSaving() {
  if (!SettingsChanged()) return true;
  KeyCode key = 0;
  return ConfirmDelete("Leave without saving this run's changes (Y/N) : ", key);
}

// False when the run is to end without saving.
bool RunMainMenu() {
  KeyCode key = 0;
  int highlighted = 1;
  std::string note;  // what an undo or redo did, shown in place of the prompt
  do {
    SetKeyLabel(11, " Quit ", "");
    ClearWorkArea();
    MenuChords chords{KeySet{ChordUndo, ChordRedo, ChordQuit}, 0, note};
    const int choice = ShowMenu(highlighted, *MenuAt(mainMenu), key, KeySet{KeyEnter, KeyEsc}, &chords);
    note.clear();
    highlighted = 1;
    if (chords.chord != 0) {
      // The menu comes back with the same item highlighted.
      highlighted = choice;
      if (chords.chord != ChordQuit) {
        note = StepSettings(chords.chord);
      } else if (LeaveWithoutSaving()) {
        return false;
      }
      continue;
    }
    ClearWorkArea();
    SetKeyLabel(11, " Go ", "Back");
    if (key != KeyEsc && IsListKind(choice)) {
      KeyCode listKey = 0;
      RunListScreen(choice, listKey);
    }
  } while (key != KeyEsc);
  return true;
}

// A save that went well, with or without a note after it, leaves nothing
// to recover.
void SaveForGood() {
  try {
    SaveSettings();
  } catch (const ProgramHalt& h) {
    if (h.code == 0) ForgetRecovery();
    throw;
  }
  ForgetRecovery();
}

void MainProcedure() {
  LoadSettings();
  OfferRecovery();
  const bool save = RunEditorScreens();
  ClearWindow();
  if (save) {
    SaveForGood();
  } else {
    // Leaving without saving leaves nothing to recover either.
    ForgetRecovery();
    // Said after the program has ended, as the save's own notes are.
    if (SettingsChanged())
      throw ProgramHalt{0, std::string("Nothing was saved: ") + SettingsFileName + " is as it was before this run"};
  }
}

}  // namespace

bool RunEditorScreens() {
  ResetSettingsHistory();
  currentKeyboard = keyboardSet.defaultNormal;
  ShowTitleScreen();
  DrawEditorFrame();
  return RunMainMenu();
}

void PrepareDrillset() { PrepareSettings(); }

void RunDrillset() {
  wideKeyBar = true;
  MainProcedure();
}
