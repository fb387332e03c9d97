#include "drillset/driver.h"

#include "drillset/listscreen.h"
#include "drillset/recovery.h"
#include "drillset/sections.h"
#include "store/settingsfile.h"
#include "screenlib/areas.h"
#include "screenlib/colours.h"
#include "store/console.h"
#include "screenlib/menu.h"
#include "store/settings.h"
#include "screenlib/titlescreen.h"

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

void RunMainMenu() {
  KeyCode key = 0;
  do {
    SetKeyLabel(11, " Quit ", "");
    ClearWorkArea();
    const int choice = ShowMenu(1, *MenuAt(mainMenu), key, KeySet{KeyEnter, KeyEsc});
    ClearWorkArea();
    SetKeyLabel(11, " Go ", "Back");
    if (key != KeyEsc && IsListKind(choice)) {
      KeyCode listKey = 0;
      RunListScreen(choice, listKey);
    }
  } while (key != KeyEsc);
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
  RunEditorScreens();
  ClearWindow();
  SaveForGood();
}

}  // namespace

void RunEditorScreens() {
  currentKeyboard = keyboardSet.defaultNormal;
  ShowTitleScreen();
  DrawEditorFrame();
  RunMainMenu();
}

void PrepareDrillset() { PrepareSettings(); }

void RunDrillset() {
  wideKeyBar = true;
  MainProcedure();
}
