// Choosing the foreground, the background or both of an attribute byte from
// rows of swatches drawn over the function-key bar, with a preview label.
// which: 0 both, 1 the foreground only, 2 the background only. The label (up
// to 80 characters) is redrawn at (x, y) in the colours being chosen, and
// once more over the restored screen; TextAttr is left at them.
#pragma once

#include <string_view>

#include "store/console.h"

void PickColour(int which, Byte& attr, int x, int y, std::string_view label);
