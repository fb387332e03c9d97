// The title screen shown once when the settings editor starts.
#pragma once

#include <string_view>

extern const std::string_view titleNoticeLine;   // 49 characters
extern const std::string_view titleSponsorLine;  // at most 17 characters

void ShowTitleScreen();
