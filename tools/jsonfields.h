// Reading and writing the fields of the text form: typed look-ups that name
// the place of every fault, and the shared value forms (texts through the
// code page, attributes as "0x1F", entries keyed by their number).
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include <nlohmann/json.hpp>

#include "screenlib/settings.h"
#include "tools/toolerror.h"

using Json = nlohmann::ordered_json;

std::string FieldPath(const std::string& path, const std::string& field);

// Fails unless v is an object whose keys are all among allowed.
void CheckFields(const Json& v, const std::string& path, std::initializer_list<const char*> allowed);
void CheckRequired(const Json& obj, const std::string& path, const char* field);

// A text field (absent = empty) converted through the code page; fails when
// it holds more than capacity bytes.
std::string TextField(const Json& obj, const std::string& path, const char* field, int capacity,
                      int codePage);
std::string TextValue(const Json& v, const std::string& path, int capacity, int codePage);
template <int N>
void SetTextField(PString<N>& s, const Json& obj, const std::string& path, const char* field,
                  int codePage, int capacity = N) {
  s.Set(TextField(obj, path, field, capacity, codePage));
}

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

// A stored text as it reads in the text form.
std::string TextJsonOf(const std::string& bytes, int codePage);
template <int N>
std::string TextJson(const PString<N>& s, int codePage) {
  return TextJsonOf(s.Text(), codePage);
}
