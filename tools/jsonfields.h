// Reading and writing the fields of the text form: typed look-ups that name
// the place of every fault, and the shared value forms (texts through the
// code page, attributes as "0x1F", entries keyed by their number).
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include <nlohmann/json.hpp>

#include "store/settings.h"
#include "tools/readingorder.h"
#include "tools/toolerror.h"

using Json = nlohmann::ordered_json;

std::string FieldPath(const std::string& path, const std::string& field);

// Fails unless v is an object whose keys are all among allowed.
void CheckFields(const Json& v, const std::string& path, std::initializer_list<const char*> allowed);
void CheckRequired(const Json& obj, const std::string& path, const char* field);

// A text field (absent = empty) converted through the code page; fails when
// it holds more than capacity bytes. A text is a string as the screen shows
// it, or the object form of ScreenTextOf.
std::string TextField(const Json& obj, const std::string& path, const char* field, int capacity, int codePage);
std::string TextValue(const Json& v, const std::string& path, int capacity, int codePage);
template <int N>
void SetTextField(PString<N>& s, const Json& obj, const std::string& path, const char* field, int codePage,
                  int capacity = N) {
  s.Set(TextField(obj, path, field, capacity, codePage));
}

// The object form of a text: "text" as the screen shows it, or "reading" in
// reading order with its "direction" (fallback when absent), laid out into
// screen order; given both, they must agree. width > 0: the text fills a row
// of that many cells (capacity is then the width).
std::string ScreenTextOf(const Json& obj, const std::string& path, int capacity, int codePage, int width,
                         BaseDirection fallback);
// A text in reading order laid out into screen order (blanks that end a row
// dropped); fails, naming path, when it holds more than capacity bytes.
std::string ReadingValue(const Json& v, const std::string& path, int capacity, int codePage, int width,
                         BaseDirection direction);
// "Right to left", "Left to right" or "auto".
BaseDirection DirectionValue(const Json& v, const std::string& path);
// Adds "reading" and "direction" to obj where the reading order of the screen
// text differs from it (width as for ScreenOrder).
void AddReadingOrder(Json& obj, const std::string& bytes, int codePage, int width);

// A whole number in lo..hi; absent gives fallback.
int IntField(const Json& obj, const std::string& path, const char* field, int lo, int hi, int fallback);
int IntValue(const Json& v, const std::string& path, int lo, int hi);

// An attribute: "0x1F" (or a plain number 0..255).
Byte AttrValue(const Json& v, const std::string& path);
Byte AttrField(const Json& obj, const std::string& path, const char* field);
std::string AttrText(Byte attr);

// An object whose keys are entry numbers 1..count; calls each(n, entry, path).
void ForEntries(const Json& obj, const std::string& path, int count,
                const std::function<void(int, const Json&, const std::string&)>& each);

// A stored text as it reads in the text form: a string, or with its reading
// order {"text", "reading", "direction"} where that differs.
Json TextJsonOf(const std::string& bytes, int codePage);
template <int N>
Json TextJson(const PString<N>& s, int codePage) {
  return TextJsonOf(s.Text(), codePage);
}
