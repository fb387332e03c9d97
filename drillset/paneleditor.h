// Editing the picture of one panel in a box the size of the menu's panel.
#pragma once

// Edits panel n (the list screen's Enter).
void EditPanel(int n);
void DrawPanel(int n);  // the panel box and the panel's lines (nothing for n outside 1..30)
void SavePanel(int n);  // the rows of the panel area back into the panel's lines
