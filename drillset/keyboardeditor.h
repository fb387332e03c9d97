// The keyboard list editor: the properties of one keyboard (Enter), a new
// keyboard (F10), deleting one (F9), the role labels and the defaults.
#pragma once

#include <cstdint>

#include "drillset/editors.h"
#include "screenlib/keys.h"
#include "screenlib/settings.h"

// EditKeyboards(key, entry), declared with the other editors: key is what
// the list screen received, entry the highlighted keyboard (0 for none).
// Each stores the key that ended its last field or choice in key.
void EditKeyboardNames(PString<30>& name, PString<10>& shortName, KeyCode& key);
void EditKeyboardKind(std::int16_t& kind, KeyCode& key);
void EditKeyboardDirection(Byte& leftToRight, KeyCode& key);
