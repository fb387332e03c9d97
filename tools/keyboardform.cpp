// keyboardSet in the text form. A character map is written as the entries
// that differ from a base: "zero" (every key unassigned) or "identity"
// (every code 1..127 types itself).
#include <string>

#include "tools/codepage.h"
#include "tools/textform.h"

namespace {

constexpr int MapSize = 128;

// Reader and writer both take their base values from here, so a map written as differences reads
// back to the same bytes. Code 0 is 0 under either base and so never favours one of them.
Byte BaseEntry(bool identity, int c) { return identity && c > 0 ? static_cast<Byte>(c) : 0; }

// The whole map is set from the base first, then single entries overwrite it. With no
// "charMapBase" the base is "zero", so a keyboard with neither field ends with a cleared map, not
// with its former one.
void ReadCharMap(const Json& kb, const std::string& at, int cp, std::array<Byte, 128>& map) {
  bool identity = false;
  if (kb.contains("charMapBase")) {
    const Json& base = kb.at("charMapBase");
    if (base == "identity")
      identity = true;
    else if (base != "zero")
      Fail(FieldPath(at, "charMapBase"), "must be \"zero\" or \"identity\"");
  }
  for (int c = 0; c < MapSize; ++c) map[c] = BaseEntry(identity, c);
  if (!kb.contains("charMap")) return;
  const Json& entries = kb.at("charMap");
  const std::string mapAt = FieldPath(at, "charMap");
  if (!entries.is_object()) Fail(mapAt, "must be an object { \"key\": \"character\", ... }");
  // Duplicates are tracked by the converted code and not by the JSON key, so two spellings that
  // convert to the same byte are caught too.
  std::array<bool, MapSize> seen{};
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    const std::string entryAt = FieldPath(mapAt, it.key());
    std::string key, error;
    if (!TextToBytes(it.key(), cp, key, error)) Fail(entryAt, error);
    // The cast has to come before the comparison: where char is signed, 0x85 is -123 and would
    // pass as below 128. The test also keeps c inside both arrays.
    if (key.size() != 1 || static_cast<Byte>(key[0]) >= MapSize)
      Fail(entryAt, "a key must be one character with a code below 128");
    Byte c = static_cast<Byte>(key[0]);
    if (seen[c]) Fail(entryAt, "this key is given twice");
    seen[c] = true;
    std::string value = TextValue(it.value(), entryAt, 1, cp);
    // An empty value unassigns the key. That is how an identity map gets a gap: "A" with "" sets
    // map[65] to 0.
    map[c] = value.empty() ? 0 : static_cast<Byte>(value[0]);
  }
}

// Counts the entries that differ from each base and writes against the one with fewer; a tie goes
// to "zero". If 1..127 type themselves except for an unassigned "A", fromZero is 126 and
// fromIdentity is 1, so the result is identity with one entry.
Json WriteCharMap(const std::array<Byte, 128>& map, int cp, bool& identity) {
  int fromZero = 0, fromIdentity = 0;
  for (int c = 0; c < MapSize; ++c) {
    fromZero += map[c] != BaseEntry(false, c);
    fromIdentity += map[c] != BaseEntry(true, c);
  }
  identity = fromIdentity < fromZero;
  Json out = Json::object();
  for (int c = 0; c < MapSize; ++c) {
    if (map[c] == BaseEntry(identity, c)) continue;
    std::string key(1, static_cast<char>(c)), value;
    // A key that is 0 under the identity base keeps the empty value, which ReadCharMap turns back
    // into 0.
    if (map[c] != 0) value = std::string(1, static_cast<char>(map[c]));
    out[BytesToText(key, cp)] = BytesToText(value, cp);
  }
  return out;
}

// A named value or, for values outside the names, the stored number.
int NamedValue(const Json& v, const std::string& at, const char* first, const char* second, int firstValue,
               int secondValue, int lo, int hi) {
  // A number compares unequal to both names and falls through to the range check; any other type
  // or text ends in the error.
  if (v == first) return firstValue;
  if (v == second) return secondValue;
  if (v.is_number_integer()) return IntValue(v, at, lo, hi);
  Fail(at, std::string("must be \"") + first + "\" or \"" + second + "\"");
}

void ReadKeyboard(KeyboardDef& kb, const Json& v, const std::string& at, int cp) {
  CheckFields(v, at, {"name", "shortName", "kind", "direction", "charMapBase", "charMap", "spare"});
  SetTextField(kb.name, v, at, "name", cp);
  SetTextField(kb.shortName, v, at, "shortName", cp);
  CheckRequired(v, at, "kind");
  CheckRequired(v, at, "direction");
  // Numbers without a name pass as they are, so a kind that WriteKeyboard wrote as a bare number
  // can be read again.
  kb.kind = static_cast<std::int16_t>(
      NamedValue(v.at("kind"), FieldPath(at, "kind"), "Normal", "Alternate", 1, 2, -32768, 32767));
  kb.leftToRight = static_cast<Byte>(
      NamedValue(v.at("direction"), FieldPath(at, "direction"), "Left to right", "Right to left", 1, 0, 0, 255));
  ReadCharMap(v, at, cp, kb.charMap);
  kb.spare = static_cast<Byte>(IntField(v, at, "spare", 0, 255, 0));
}

// Decides what WriteKeyboardSet leaves out. A direction of 0 counts as empty here although it also
// has a name, "Right to left"; one assigned key is enough to keep the keyboard.
bool KeyboardIsEmpty(const KeyboardDef& kb) {
  bool empty = kb.name.Empty() && kb.shortName.Empty() && kb.kind == 0 && kb.spare == 0 && kb.leftToRight == 0;
  for (Byte b : kb.charMap) empty = empty && b == 0;
  return empty;
}

Json WriteKeyboard(const KeyboardDef& kb, int cp) {
  Json out = {{"name", TextJson(kb.name, cp)}, {"shortName", TextJson(kb.shortName, cp)}};
  out["kind"] = kb.kind == 1 ? Json("Normal") : kb.kind == 2 ? Json("Alternate") : Json(kb.kind);
  out["direction"] = kb.leftToRight == 1   ? Json("Left to right")
                     : kb.leftToRight == 0 ? Json("Right to left")
                                           : Json(kb.leftToRight);
  bool identity = false;
  // This call must come before "charMapBase" is written, because it sets identity.
  Json map = WriteCharMap(kb.charMap, cp, identity);
  out["charMapBase"] = identity ? "identity" : "zero";
  out["charMap"] = map;
  if (kb.spare != 0) out["spare"] = kb.spare;
  return out;
}

}  // namespace

void ReadKeyboardSet(const Json& v, const std::string& path, int cp) {
  CheckFields(v, path, {"normalLabel", "alternateLabel", "defaultNormal", "defaultAlternate", "keyboards"});
  SetTextField(keyboardSet.normalLabel, v, path, "normalLabel", cp);
  SetTextField(keyboardSet.alternateLabel, v, path, "alternateLabel", cp);
  keyboardSet.defaultNormal = static_cast<std::int16_t>(IntField(v, path, "defaultNormal", 1, KeyboardCount, 0));
  keyboardSet.defaultAlternate = static_cast<std::int16_t>(IntField(v, path, "defaultAlternate", 1, KeyboardCount, 0));
  // Without this field the keyboards stay as they are. Entries are numbered from 1, the array from
  // 0.
  if (v.contains("keyboards"))
    ForEntries(
        v.at("keyboards"), FieldPath(path, "keyboards"), KeyboardCount,
        [cp](int n, const Json& kb, const std::string& at) { ReadKeyboard(keyboardSet.keyboards[n - 1], kb, at, cp); });
}

Json WriteKeyboardSet(int cp) {
  Json out = {{"normalLabel", TextJson(keyboardSet.normalLabel, cp)},
              {"alternateLabel", TextJson(keyboardSet.alternateLabel, cp)}};
  if (keyboardSet.defaultNormal != 0) out["defaultNormal"] = keyboardSet.defaultNormal;
  if (keyboardSet.defaultAlternate != 0) out["defaultAlternate"] = keyboardSet.defaultAlternate;
  Json keyboards = Json::object();
  for (int n = 1; n <= KeyboardCount; ++n)
    if (!KeyboardIsEmpty(keyboardSet.keyboards[n - 1]))
      keyboards[std::to_string(n)] = WriteKeyboard(keyboardSet.keyboards[n - 1], cp);
  out["keyboards"] = keyboards;
  return out;
}
