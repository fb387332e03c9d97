// Choosing the foreground, the background or both of an attribute byte from
// rows of swatches drawn over the function-key bar, with a preview label.
#pragma once

#include <string_view>

#include "screenlib/console.h"

// which: 0 foreground and background, 1 foreground only, 2 background only.
// The label (up to 80 characters) is redrawn at (x, y) in the colours being
// chosen, and once more over the restored screen; TextAttr is left at them.
void PickColour(int which, Byte& attr, int x, int y, std::string_view label);
