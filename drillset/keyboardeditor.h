// The keyboard list editor: the properties of one keyboard (Enter), a new
// keyboard (F10), deleting one (F9), the role labels and the defaults.
#pragma once

#include <cstdint>

#include "screenlib/keys.h"
#include "store/settings.h"

// Acts on key, what the list screen received (Enter, Esc, F8, F9, F10), for
// keyboard n, the highlighted one (0: the list is empty).
void EditKeyboards(KeyCode key, int n);
// Each stores the key that ended its last field or choice in key.
void EditKeyboardNames(PString<30>& name, PString<10>& shortName, KeyCode& key);
void EditKeyboardKind(std::int16_t& kind, KeyCode& key);
void EditKeyboardDirection(Byte& leftToRight, KeyCode& key);
