// The help display behind F1.
#pragma once

#include <cstdint>

// The help page F1 shows: set by the menus as their selection moves.
extern std::int16_t currentHelpPage;
void ResetHelpPageState();  // no help page

void ShowHelpPage();
