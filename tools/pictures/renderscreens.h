// The pictures the settings tool renders: a panel, one screen page of a help
// text, or a whole screen that users meet, each drawn by the programs' own
// screen routines on a console that shows nothing.
#pragma once

#include <string>
#include <vector>

#include "tools/pictures/pictureentry.h"
#include "tools/pictures/rendercells.h"

struct PictureRequest {
  enum class Kind { Panel, HelpText, TitleScreen, MainScreen, HelpScreen, ListScreen };
  Kind kind = Kind::Panel;
  int number = 0;  // the panel, help page or list kind
  int page = 1;    // the screen page of a help text
};

// The words naming the picture: "panel N", "help N [PAGE]", "screen title",
// "screen main", "screen help N [PAGE]", "screen list KIND". Throws ToolError.
PictureRequest ParsePictureRequest(const std::vector<std::string>& words);

// Loads the settings from the file's bytes, checks that the picture exists
// in them and draws it. Throws ToolError. Leaves the library's state as at
// start-up and no console backend installed.
CellGrid DrawPicture(const PictureRequest& request, const std::vector<Byte>& settingsFile);
