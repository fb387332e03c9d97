/*
 * Turns JSON values into range-checked settings values and back, and reports a fault through Fail
 * with the dotted path of its place. Texts pass through the code page before their length is
 * checked; those in reading order are then laid out for the screen. TextValue hands an object to
 * ScreenTextOf, which comes back to TextValue for the strings inside it. The writing side emits
 * the same forms that the reading side accepts.
 */
#include "tools/jsonfields.h"

#include <cstdio>

#include "tools/codepage.h"

// An empty path is the document itself: "" and "panels" give "panels", while "panels.3" and
// "lines" give "panels.3.lines".
std::string FieldPath(const std::string& path, const std::string& field) {
  return path.empty() ? field : path + "." + field;
}

// Refuses unknown keys only; a key that must be present needs CheckRequired as well.
void CheckFields(const Json& v, const std::string& path, std::initializer_list<const char*> allowed) {
  if (!v.is_object()) Fail(path, "must be an object { ... }");
  for (auto it = v.begin(); it != v.end(); ++it) {
    bool known = false;
    for (const char* a : allowed) known = known || it.key() == a;
    if (!known) {
      std::string list;
      for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
      Fail(FieldPath(path, it.key()), "unknown field (known here: " + list + ")");
    }
  }
}

void CheckRequired(const Json& obj, const std::string& path, const char* field) {
  if (!obj.contains(field)) Fail(FieldPath(path, field), "missing");
}

std::string TextValue(const Json& v, const std::string& path, int capacity, int codePage) {
  if (v.is_object()) {
    CheckFields(v, path, {"text", "reading", "direction"});
    return ScreenTextOf(v, path, capacity, codePage, 0, BaseDirection::Auto);
  }
  if (!v.is_string()) Fail(path, "must be a text \"...\" or { \"reading\": \"...\", \"direction\": ... }");
  std::string bytes, error;
  if (!TextToBytes(v.get_ref<const std::string&>(), codePage, bytes, error)) Fail(path, error);
  // The length counts code page bytes, not UTF-8 ones: a Hebrew letter in code page 862 takes one,
  // and so does an escape such as "\x00".
  if (static_cast<int>(bytes.size()) > capacity)
    Fail(path, "is " + std::to_string(bytes.size()) + " characters long; at most " + std::to_string(capacity) + " fit");
  return bytes;
}

// An absent field is an empty text, but a null one is present and fails in TextValue.
std::string TextField(const Json& obj, const std::string& path, const char* field, int capacity, int codePage) {
  if (!obj.contains(field)) return "";
  return TextValue(obj.at(field), FieldPath(path, field), capacity, codePage);
}

BaseDirection DirectionValue(const Json& v, const std::string& path) {
  if (v == "Right to left") return BaseDirection::RightToLeft;
  if (v == "Left to right") return BaseDirection::LeftToRight;
  if (v == "auto") return BaseDirection::Auto;
  Fail(path, "must be \"Right to left\", \"Left to right\" or \"auto\" (from the first letter)");
}

namespace {
// These names are the ones DirectionValue accepts, so a written direction can be read again.
const char* DirectionName(BaseDirection d) {
  return d == BaseDirection::RightToLeft ? "Right to left" : d == BaseDirection::LeftToRight ? "Left to right" : "auto";
}

// A row's text without the blanks that end it, as a line stores it.
void DropRowEnd(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}
}  // namespace

std::string ReadingValue(const Json& v, const std::string& path, int capacity, int codePage, int width,
                         BaseDirection direction) {
  // TextValue would also take an object, so this check keeps a reading from holding another text
  // form.
  if (!v.is_string()) Fail(path, "must be a text \"...\" in reading order");
  std::string screen = ScreenOrder(TextValue(v, path, capacity, codePage), direction, codePage, width);
  // Trailing blanks go only when the text fills a row; with width 0 they belong to the text and
  // stay.
  if (width > 0) DropRowEnd(screen);
  return screen;
}

std::string ScreenTextOf(const Json& obj, const std::string& path, int capacity, int codePage, int width,
                         BaseDirection fallback) {
  if (!obj.contains("reading")) {
    // Without a reading there is nothing to lay out, so a direction alone is refused rather than
    // ignored.
    if (obj.contains("direction")) Fail(FieldPath(path, "direction"), "is the direction of a \"reading\" text");
    return TextField(obj, path, "text", capacity, codePage);
  }
  BaseDirection direction =
      obj.contains("direction") ? DirectionValue(obj.at("direction"), FieldPath(path, "direction")) : fallback;
  std::string screen =
      ReadingValue(obj.at("reading"), FieldPath(path, "reading"), capacity, codePage, width, direction);
  if (obj.contains("text")) {
    std::string given = TextField(obj, path, "text", capacity, codePage);
    // The laid-out text has lost its trailing blanks, so the given one must lose them too, or
    // padding alone would count as a difference.
    if (width > 0) DropRowEnd(given);
    if (given != screen)
      Fail(path, "\"text\" and \"reading\" differ: the reading order shows as \"" + BytesToText(screen, codePage) +
                     "\"; give only one of them");
  }
  return screen;
}

// Leaves obj untouched when ReadingOrder returns false, which TextJsonOf relies on.
void AddReadingOrder(Json& obj, const std::string& bytes, int codePage, int width) {
  std::string reading;
  BaseDirection direction = BaseDirection::Auto;
  if (!ReadingOrder(bytes, codePage, width, reading, direction)) return;
  obj["reading"] = BytesToText(reading, codePage);
  obj["direction"] = DirectionName(direction);
}

int IntValue(const Json& v, const std::string& path, int lo, int hi) {
  if (!v.is_number_integer()) Fail(path, "must be a whole number " + std::to_string(lo) + ".." + std::to_string(hi));
  // Capping before the cast keeps huge values positive: 18446744073709551615 would otherwise
  // become -1 and could pass a range that allows it. The cap, 2^40, is above any int limit, so
  // such a value still fails, though the message shows 1099511627776.
  long long n = v.is_number_unsigned()
                    ? static_cast<long long>(std::min<unsigned long long>(v.get<unsigned long long>(), 1ull << 40))
                    : v.get<long long>();
  if (n < lo || n > hi)
    Fail(path, "is " + std::to_string(n) + "; it must be " + std::to_string(lo) + ".." + std::to_string(hi));
  return static_cast<int>(n);
}

// The fallback is returned as it is, without a check against lo..hi, so it can be a value outside
// the range that marks an absent field.
int IntField(const Json& obj, const std::string& path, const char* field, int lo, int hi, int fallback) {
  if (!obj.contains(field)) return fallback;
  return IntValue(obj.at(field), FieldPath(path, field), lo, hi);
}

Byte AttrValue(const Json& v, const std::string& path) {
  if (v.is_number_integer()) return static_cast<Byte>(IntValue(v, path, 0, 255));
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    unsigned value = 0;
    int used = 0;
    // The count from %n must cover all that follows the prefix: "0x1F" gives 31 and "0x7" gives 7,
    // but "0x1G" stops after one of two characters and is refused.
    if (s.size() >= 3 && s.size() <= 4 && (s.rfind("0x", 0) == 0 || s.rfind("0X", 0) == 0) &&
        std::sscanf(s.c_str() + 2, "%2x%n", &value, &used) == 1 && used == static_cast<int>(s.size()) - 2)
      return static_cast<Byte>(value);
  }
  Fail(path, "must be an attribute such as \"0x1F\" (background digit, then foreground digit)");
}

Byte AttrField(const Json& obj, const std::string& path, const char* field) {
  CheckRequired(obj, path, field);
  return AttrValue(obj.at(field), FieldPath(path, field));
}

std::string AttrText(Byte attr) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", attr);
  return text;
}

// Entries are visited in document order, not by number, and numbers that are absent get no call. A
// fault in a later key shows up after the earlier entries have been handled.
void ForEntries(const Json& obj, const std::string& path, int count,
                const std::function<void(int, const Json&, const std::string&)>& each) {
  if (!obj.is_object()) Fail(path, "must be an object of entries keyed by number, { \"1\": { ... }, ... }");
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const std::string& key = it.key();
    int n = 0;
    // At most three digits keep stoi from overflowing, and refusing a leading zero keeps "7" and
    // "07" from naming the same entry.
    bool digits = !key.empty() && key.size() <= 3 && key[0] != '0';
    for (char c : key) digits = digits && c >= '0' && c <= '9';
    if (digits) n = std::stoi(key);
    if (!digits || n < 1 || n > count) Fail(FieldPath(path, key), "is not an entry number 1.." + std::to_string(count));
    each(n, it.value(), FieldPath(path, key));
  }
}

Json TextJsonOf(const std::string& bytes, int codePage) {
  Json form = {{"text", BytesToText(bytes, codePage)}};
  AddReadingOrder(form, bytes, codePage, 0);
  // One member means no reading order was added, so the plain string is enough.
  return form.size() == 1 ? form["text"] : form;
}
