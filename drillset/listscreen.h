// The list screen of one settings section: sixteen named entries to a page.
#pragma once

#include <string>

#include "screenlib/keys.h"

void RunListScreen(int listKind, KeyCode& key);
void EntryName(int listKind, int& n, std::string& caption);
int NextEntry(int listKind, int n);
int PrevEntry(int listKind, int n);
