// The choice selector over the constant answer lists.
#pragma once

#include <string>

#include "screenlib/keys.h"

std::string ChoiceText(int list, int n);
void ChooseOption(int list, int x, int y, int echoX, int echoY, int& choice, KeyCode& key, const KeySet& exits);
