// The places on the 80x25 screen that several routines share, and the colour
// table entries by the role they play. A routine that draws into one of these
// names it here; no coordinate of a shared area is written twice.
#pragma once

// A rectangle of cells: its top-left column x and row y (from 1), its width
// and height.
struct Area {
  int x, y, w, h;
  constexpr int Right() const { return x + w - 1; }
  constexpr int Bottom() const { return y + h - 1; }
  constexpr int Row(int i) const { return y + i - 1; }  // row i of the area, from 1
};

// The pictures of the settings: a panel is 12 lines of 32 cells, a help page
// lines of 76 cells, 18 to a screen.
constexpr int PanelLineCells = 32, PanelLineRows = 12;
constexpr int HelpLineCells = 76, HelpLinesPerScreen = 18;

// --- The whole screen and the editor's frame ------------------------------
constexpr Area WholeScreen{1, 1, 80, 25};
constexpr Area EditorFrame{1, 1, 80, 20};  // the double frame of the settings editor
constexpr int EditorRuleRow = 18;          // the rule between the work area and the prompt row
constexpr Area WorkArea{2, 2, 78, 16};     // inside the frame, rows 2..17
constexpr int TitleColumn = 4;             // titles stand on the top border, row 1
constexpr int TitleRow = 1;

// --- Prompt and status ------------------------------------------------------
constexpr Area PromptLine{2, 19, 78, 1};
constexpr int PromptRow = PromptLine.y;
constexpr int PromptCentre = 40;  // prompts are centred on this column
constexpr int StatusRow = 20;     // the page editors' status line

// --- Function-key bar -------------------------------------------------------
constexpr Area KeyBarArea{1, 21, 80, 5};
constexpr int KeyNameRow = 22;
constexpr int KeyUpperLabelRow = 23, KeyLowerLabelRow = 24;
constexpr int WideKeyBoxWidth = 6;      // eleven boxes: F1..F10 and Esc
constexpr int NarrowKeyBarColumn = 18;  // four boxes: F1..F3 and Esc
constexpr int NarrowKeyBoxWidth = 10;

// --- List screen ------------------------------------------------------------
constexpr Area ListArea{3, 2, 74, 16};  // row i of a page stands on row i + 1

// --- Menus and their panels -------------------------------------------------
constexpr int MaxMenuItems = 9;    // the most items a menu lays out; further items are not shown or reached
constexpr int MenuCentreRow = 10;  // menus are centred on this row
constexpr int MenuBoxColumn = 5;
constexpr int ConnectorEndColumn = 40;  // the connector runs to here along the centre row
constexpr Area MenuPanelBox{42, 3, 38, 14};
constexpr Area MenuPanelClear{44, 4, 34, 12};
constexpr Area MenuPanelText{45, 4, PanelLineCells, PanelLineRows};  // 32 cells by 12 rows, one panel line a row

// --- Help pages as shown ----------------------------------------------------
constexpr Area HelpFrame{1, 1, 80, 22};
constexpr Area HelpClear{2, 2, 78, 20};
constexpr Area HelpText{3, 3, HelpLineCells, HelpLinesPerScreen};  // 76 cells by 18 rows, one help line a row
constexpr int HelpPageNumberColumn = 64;
constexpr int HelpPromptColumn = 18, HelpPromptRow = 24;

// --- The page editors ---------------------------------------------------------
constexpr Area PageEditorScreen{1, 1, 80, 20};  // cleared in colour 1
constexpr Area PageEditorFrame{1, 1, 80, 19};
constexpr Area PanelEditorBox{40, 3, 38, 14};
constexpr Area PanelEditorClear{42, 4, 34, 12};  // filled with the panel's background
constexpr Area PanelEditorText{43, 4, PanelLineCells, PanelLineRows};
constexpr Area HelpEditorClear{2, 1, 78, 18};  // filled with the page's background
constexpr Area HelpEditorText{3, 1, HelpLineCells, HelpLinesPerScreen};

// --- Keyboard help and choice -------------------------------------------------
constexpr Area KeyboardPicture{15, 3, 53, 16};  // the picture's first line at (15, 3), its last on row 18
constexpr int KeyMapPictureShiftX = -13, KeyMapPictureShiftY = -1;  // the key-map editor's copy
constexpr int KeyboardChoiceCurrentRow = 22, KeyboardChoiceRuleRow = 23, KeyboardChoiceRow = 24;

// --- Colour picker (over the function-key bar) ------------------------------
constexpr Area ColourPickerArea{1, 21, 80, 5};
constexpr int ForegroundSwatchRow = 22, BackgroundSwatchRow = 24;
constexpr int SwatchColumn = 15;  // swatch c at SwatchColumn + 2c
constexpr int PickerFrameWidth = 79;

// --- Title screen and notices -----------------------------------------------
constexpr Area TitleFrame{1, 1, 80, 23};
constexpr Area FontNoticeBox{10, 6, 60, 11};
constexpr Area WaitNoticeBox{28, 8, 25, 5};
constexpr Area RecoveryBox{4, 6, 74, 13};  // drillset: the edits an earlier run kept

// --- Disk-error box -----------------------------------------------------------
constexpr Area DiskErrorBox{20, 9, 40, 7};
constexpr Area DiskErrorClear{21, 10, 38, 5};
constexpr Area DiskAbortBox{20, 9, 40, 5};
constexpr int DiskErrorTextColumn = 24;
constexpr int DiskErrorLineRow = 10, DiskErrorSecondRow = 11, DiskErrorMessageRow = 12, DiskErrorChoiceRow = 14;

// --- Colour table entries by role ---------------------------------------------
// Entries of the colour table (SetColour numbers). Entries 6, 9 and 16..30
// have no fixed role on the screen.
namespace Colour {
constexpr int Text = 1;           // normal text, the colour left current
constexpr int Frame = 2;          // double and single frames, title rules
constexpr int Title = 3;          // titles on the top border
constexpr int Prompt = 4;         // the prompt row and help prompts
constexpr int Choice = 5;         // the highlighted choice and field input
constexpr int Bar = 7;            // the selection bar of menus and lists
constexpr int Connector = 8;      // the line from a menu item to its panel
constexpr int Warning = 10;       // disk-error headings and warnings
constexpr int KeyBox = 11;        // the frame of the function-key bar
constexpr int KeyName = 12;       // the key names in the bar
constexpr int KeyLabel = 13;      // the key labels in the bar
constexpr int PictureLines = 14;  // the lines of the keyboard picture
constexpr int PictureKeys = 15;   // the characters on the keyboard picture
}  // namespace Colour
