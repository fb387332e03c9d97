// The settings editor from start to end.
#pragma once

// What can refuse the run before the terminal starts: the settings file's
// name, its lock and its bytes.
void PrepareDrillset();
void RunDrillset();
// The editor's fixed frame: the key bar with the F1 label, the double frame
// and the rule above the prompt row.
void DrawEditorFrame();
// The editor's screens on the loaded settings: the title, the frame, and the
// main menu with the list screens below it, until Esc in the main menu
// (true: save) or Alt+Q there (false: leave without saving).
bool RunEditorScreens();
