/*
 * Routes a list key to the section's editor and carries out colour edits itself. Panels and help
 * pages react to Enter alone, while keyboards and prompt lists also receive the other keys. A
 * colour change runs between a snapshot and RecordChange.
 */
#include "drillset/handover.h"

#include <string>

#include "drillset/colourpicker.h"
#include "drillset/helpeditor.h"
#include "drillset/keyboardeditor.h"
#include "drillset/paneleditor.h"
#include "drillset/prompteditor.h"
#include "drillset/undo.h"

#include "screenlib/areas.h"
#include "screenlib/colours.h"
#include "store/settings.h"

namespace {

// Only the attributes are overwritten; the entries' names stay.
void ResetColours() {
  for (int j = 0; j < ColourCount; ++j) colours[static_cast<size_t>(j)].attr = defaultColours[static_cast<size_t>(j)];
}

}  // namespace

void HandToEditor(ListKind kind, KeyCode key, int current, int selectedRow) {
  const bool enter = key == KeyEnter;
  // Other keys pass with current 0, since F10 must still add a keyboard to an empty list.
  if (enter && current <= 0) return;
  switch (kind) {
    case ListKind::Panels:
      if (enter) EditPanel(current);
      break;
    case ListKind::HelpPages:
      if (enter) EditHelpPage(current);
      break;
    case ListKind::Keyboards:
      EditKeyboards(key, current);
      break;
    case ListKind::PromptsA:
      EditPromptList(1, key, current);
      break;
    case ListKind::PromptsB:
      EditPromptList(2, key, current);
      break;
    case ListKind::Colours:
      if (enter) {
        ColourEntry& entry = *ColourAt(current);
        // Taken before the picker runs, because PickColour gets entry.attr by reference and can
        // change it in place.
        SettingsStep before = BeforeColour(current);
        // The picker previews the colour exactly over the selected row.
        PickColour(0, entry.attr, ListArea.x, ListArea.Row(selectedRow), "  " + entry.name.Text());
        RecordChange(std::move(before));
      } else if (key == KeyF8) {
        SettingsStep before = BeforeColours("standard colours");
        ResetColours();
        RecordChange(std::move(before));
      }
      break;
  }
}
