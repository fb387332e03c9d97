// Placeholder for the keyboard screens until they are in the library.
#pragma once

inline void ShowKeyboardHelp() {}
inline void ChooseKeyboard(int) {}
