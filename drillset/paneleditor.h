// Editing the picture of one panel in a box the size of the menu's panel.
#pragma once

void EditPanel(int n);  // n: a panel number 1..30; others do nothing
void DrawPanel(int n);  // the panel box and the panel's lines
void SavePanel(int n);  // the rows of the panel area back into the panel's lines
