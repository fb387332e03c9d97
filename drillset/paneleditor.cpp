#include "drillset/paneleditor.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <vector>

#include "drillset/pageeditor.h"
#include "drillset/pendingedit.h"
#include "drillset/undo.h"
#include "screenlib/areas.h"
#include "screenlib/colours.h"
#include "screenlib/packedarea.h"
#include "screenlib/screenguard.h"
#include "store/settings.h"

namespace {

constexpr Area text = PanelEditorText;

void DeletePanelLine(int y, Byte background) {
  for (int r = y; r < text.Bottom(); ++r) CopyScreenRow(r + 1, r);
  BlankAreaRow(text, text.Bottom(), background);
}

// The last row is pushed out of the panel.
void InsertPanelLine(int y, Byte background) {
  for (int r = text.Bottom(); r > y; --r) CopyScreenRow(r - 1, r);
  BlankAreaRow(text, y, background);
}

// The panel rows as DrawPanel last drew them: while the rows still hold these
// cells, nothing was changed and the lines stay as stored, byte for byte.
int drawnPanel = 0;
std::vector<Byte> drawnCells;

}  // namespace

void DrawPanel(int n) {
  const PanelDef* panel = PanelAt(n);
  if (!panel) return;
  SingleBox(PanelEditorBox.x, PanelEditorBox.y, PanelEditorBox.w, PanelEditorBox.h);
  SetAttr(panel->background);
  ClearArea(PanelEditorClear.x, PanelEditorClear.y, PanelEditorClear.w, PanelEditorClear.h);
  // The box has 12 rows; further lines are not shown.
  DrawPackedLines(panel->lines, text);
  SetColour(Colour::Text);
  drawnPanel = n;
  drawnCells = AreaCells(text);
}

void SavePanel(int n) {
  PanelDef* panel = PanelAt(n);
  if (!panel) return;
  if (drawnPanel == n && AreaCells(text) == drawnCells) return;
  // Lines past the box's rows cannot be shown or edited: they stay after the
  // rows, which then keep their blank rows at the bottom too, so that the
  // lines after them keep their places.
  std::vector<PackedLine> hidden;
  if (panel->lines.size() > static_cast<size_t>(text.h))
    hidden.assign(std::make_move_iterator(panel->lines.begin() + text.h), std::make_move_iterator(panel->lines.end()));
  // Blank rows at the bottom are dropped; the first row always stays.
  int last = text.Bottom();
  while (hidden.empty() && last > text.y && AreaRowIsBlank(text, last, panel->background)) --last;
  panel->lines = PackAreaRows(text, last - text.y + 1);
  for (PackedLine& line : hidden) panel->lines.push_back(std::move(line));
  panel->lineCount = static_cast<std::int16_t>(std::min<size_t>(panel->lines.size(), INT16_MAX));
  drawnPanel = n;
  drawnCells = AreaCells(text);
}

void EditPanel(int n) {
  PanelDef* panel = PanelAt(n);
  if (!panel) return;
  SettingsStep opened = BeforePanel(n);
  ScreenGuard guard;
  DrawPageEditorFrame();
  DrawPanel(n);
  // The panel is on the screen, but in the records while its background is picked.
  bool onScreen = true;
  const PendingEdit pending([n, &onScreen] {
    if (onScreen) SavePanel(n);
  });
  PageHistory history;
  PageEditState state{text.x, text.y, ColourAt(Colour::Text)->attr, false, true, &history};
  const KeySet exits{KeyEsc, KeyF4, KeyF7, KeyF8, KeyF10};
  KeyCode key = 0;
  int noPage = 0;
  do {
    EditPage(state, text, 0, panel->background, exits, key);
    const int y = std::clamp(state.y, text.y, text.Bottom());
    if (state.chord != 0) {  // Alt+U or Alt+E ended the page loop
      if (std::optional<PageStep> step = TakePageStep(state, noPage, panel->background))
        ReturnPageStep(state, std::move(*step));
      continue;
    }
    PageStep step = EditorStep(state, noPage, panel->background);
    if (key == KeyF4) {
      KeepRows(step, PanelEditorBox.y, PanelEditorBox.Bottom());
      SavePanel(n);
      onScreen = false;
      PickPageBackground(panel->background);
      DrawPanel(n);
      onScreen = true;
    } else if (key == KeyF7) {
      KeepRows(step, y, text.Bottom());
      DeletePanelLine(y, panel->background);
    } else if (key == KeyF8) {
      KeepRows(step, y, text.Bottom());
      InsertPanelLine(y, panel->background);
    }
    KeepPageStep(state, std::move(step), noPage, panel->background);
  } while (key != KeyF10 && key != KeyEsc);
  // Esc keeps the changes as F10 does.
  SavePanel(n);
  RecordChange(std::move(opened));
}
