// Field input: a prompt and a fixed-width field on one row, typed through the
// keyboard definitions and mirrored when the keyboard writes right to left.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screenlib/keys.h"

// Which keyboard a field types with, and so its direction.
using FieldStyle = std::int16_t;
constexpr FieldStyle FieldPlain = -1;     // no translation, left to right
constexpr FieldStyle FieldVisual = -2;    // currentKeyboard; text shown as stored
constexpr FieldStyle FieldCurrent = 0;    // currentKeyboard and its direction
constexpr FieldStyle FieldNormal = 1;     // the default normal keyboard
constexpr FieldStyle FieldAlternate = 2;  // the default alternate keyboard

// What may be typed: 'I' and 'Z' digits and blank, 'A' any character, 'Y' a
// yes/no letter in a field of length 1.
using FieldType = char;

constexpr int MaxFieldLength = 80;

// Whether a field of this style shows and types left to right now.
bool FieldLeftToRight(FieldStyle style);
std::string FieldImage(std::string_view text, int width, FieldStyle style);
void ShowField(std::string_view prompt, std::string_view text, int width, int x, int y, FieldStyle style);
std::string InputField(std::string_view prompt, std::string_view initial, int x, int y, int fieldLength,
                       const KeySet& exits, KeyCode& key, FieldType type, FieldStyle style);

// The text of the field being typed into now, as InputField would give it
// back if it ended at this key; false while no field is typed into. A routine
// that keeps what is unsaved reads it (drillset's recovery file).
bool FieldTextNow(std::string& text);
