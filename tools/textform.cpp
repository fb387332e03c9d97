/*
 * Moves the settings between a JSON document and the shared records, such as menus, colours and
 * prompts. ReadTextForm clears the records, settles the code page and then fills the parts the
 * document has, so an absent part stays cleared. A fault throws at once and leaves the parts read
 * before it in the records. WriteTextForm goes the other way, leaving out empty menus and colours
 * but keeping the numbers of the rest, so that they return to the same places.
 */
#include "tools/textform.h"

#include <algorithm>
#include <cstdio>

#include "tools/codepage.h"

namespace {

void ReadMenus(const Json& v, const std::string& path, int cp) {
  // Entry numbers in the text start at 1: the entry "4" fills menus[3].
  ForEntries(v, path, MenuCount, [cp](int n, const Json& m, const std::string& at) {
    CheckFields(m, at, {"name", "title", "items"});
    MenuDef& menu = menus[n - 1];
    SetTextField(menu.name, m, at, "name", cp);
    SetTextField(menu.title, m, at, "title", cp);
    if (!m.contains("items")) return;
    const Json& items = m.at("items");
    const std::string itemsAt = FieldPath(at, "items");
    if (!items.is_array()) Fail(itemsAt, "must be a list [ ... ] of items");
    if (items.size() > MaxMenuItems)
      Fail(itemsAt,
           "has " + std::to_string(items.size()) + " items; a menu shows at most " + std::to_string(MaxMenuItems));
    for (size_t i = 0; i < items.size(); ++i) {
      // Places in messages count from 1 too, so the second item of menu 4 is menus.4.items.2.
      const std::string itemAt = FieldPath(itemsAt, std::to_string(i + 1));
      CheckFields(items[i], itemAt, {"text", "page"});
      CheckRequired(items[i], itemAt, "text");
      CheckRequired(items[i], itemAt, "page");
      MenuItem item;
      SetTextField(item.text, items[i], itemAt, "text", cp, MenuItemTextBytes);
      item.page = static_cast<std::int16_t>(IntField(items[i], itemAt, "page", 1, PanelCount, 0));
      // Added only when both fields have passed, so a faulty item never enters the menu.
      menu.items.push_back(item);
    }
  });
}

void ReadColours(const Json& v, const std::string& path, int cp) {
  ForEntries(v, path, ColourCount, [cp](int n, const Json& c, const std::string& at) {
    CheckFields(c, at, {"name", "attr"});
    SetTextField(colours[n - 1].name, c, at, "name", cp);
    colours[n - 1].attr = AttrField(c, at, "attr");
  });
}

// The member pointer picks which line of each pair is filled, so one function serves both lists.
// They share prompts.pairs but have separate counts and may differ in length.
void ReadPromptList(const Json& prompt, const std::string& path, const char* field, int cp, std::int16_t& count,
                    PString<60> PromptPair::*line) {
  if (!prompt.contains(field)) return;
  const Json& list = prompt.at(field);
  const std::string at = FieldPath(path, field);
  if (!list.is_array()) Fail(at, "must be a list [ \"...\", ... ] of prompt lines");
  if (list.size() > PromptCount)
    Fail(at, "has " + std::to_string(list.size()) + " lines; a list holds at most " + std::to_string(PromptCount));
  for (size_t i = 0; i < list.size(); ++i)
    (prompts.pairs[i].*line).Set(TextValue(list[i], FieldPath(at, std::to_string(i + 1)), 60, cp));
  // Set last: a fault in one of the lines leaves the count as it was. An empty list sets it to 0.
  count = static_cast<std::int16_t>(list.size());
}

void ReadPrompts(const Json& v, const std::string& path, int cp) {
  CheckFields(v, path, {"listA", "listB"});
  ReadPromptList(v, path, "listA", cp, prompts.countA, &PromptPair::lineA);
  ReadPromptList(v, path, "listB", cp, prompts.countB, &PromptPair::lineB);
}

// Blanks are dropped before the digits are counted, so "810000000000" reads the same as the spaced
// form.
Float48 HeaderWord(const Json& v, const std::string& path) {
  // Six bytes as hex pairs, "81 00 00 00 00 00".
  Float48 f;
  std::string digits;
  if (v.is_string())
    for (char c : v.get_ref<const std::string&>())
      if (c != ' ') digits += c;
  unsigned b = 0;
  bool ok = v.is_string() && digits.size() == 12;
  for (int i = 0; ok && i < 6; ++i) {
    int used = 0;
    // The %n tells how many characters were used. For "1g" the %2x matches the 1 alone and still
    // reports success; used is then 1 and the pair is refused.
    ok = std::sscanf(digits.substr(2 * i, 2).c_str(), "%2x%n", &b, &used) == 1 && used == 2;
    f.raw[i] = static_cast<Byte>(b);
  }
  if (!ok) Fail(path, "must be six bytes in hex, \"00 00 00 00 00 00\"");
  return f;
}

std::string HeaderWordText(const Float48& f) {
  std::string s;
  for (int i = 0; i < 6; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", f.raw[i]);
    s += (i ? " " : "") + std::string(hex);
  }
  return s;
}

bool MenuIsEmpty(const MenuDef& m) { return m.name.Empty() && m.title.Empty() && m.items.empty(); }

Json WriteMenus(int cp) {
  Json out = Json::object();
  for (int n = 1; n <= MenuCount; ++n) {
    const MenuDef& m = menus[n - 1];
    // The number is the key, so gaps are harmless: with only menus 1 and 4 filled, the keys are
    // "1" and "4".
    if (MenuIsEmpty(m)) continue;
    Json menu = {{"name", TextJson(m.name, cp)}, {"title", TextJson(m.title, cp)}};
    if (!m.items.empty()) {
      Json items = Json::array();
      for (const MenuItem& item : m.items) items.push_back({{"text", TextJson(item.text, cp)}, {"page", item.page}});
      menu["items"] = items;
    }
    out[std::to_string(n)] = menu;
  }
  return out;
}

Json WriteColours(int cp) {
  Json out = Json::object();
  for (int n = 1; n <= ColourCount; ++n) {
    const ColourEntry& c = colours[n - 1];
    // Both must be unset: a named colour with attribute 0 is still written.
    if (c.name.Empty() && c.attr == 0) continue;
    out[std::to_string(n)] = {{"name", TextJson(c.name, cp)}, {"attr", AttrText(c.attr)}};
  }
  return out;
}

Json WritePromptList(int count, PString<60> PromptPair::*line, int cp) {
  Json list = Json::array();
  // The stored count bounds the index into prompts.pairs, so it is brought into range first; a
  // count of -1 gives an empty list.
  count = std::clamp(count, 0, PromptCount);
  for (int i = 0; i < count; ++i) list.push_back(TextJson(prompts.pairs[i].*line, cp));
  return list;
}

}  // namespace

void ReadTextForm(const Json& doc, FileExtras& extras) {
  ClearSettings();
  extras = {};
  CheckFields(doc, "",
              {"codePage", "sectionPos0", "menus", "colours", "keyboardSet", "prompts", "panels", "helpPages"});
  // Settled before any part is read, since each part needs it for its texts. A document without
  // the field is taken to be in the display code page.
  int cp = DisplayCodePage();
  if (doc.contains("codePage")) {
    const Json& v = doc.at("codePage");
    // A quoted "862" is a string, which equals neither number and fails here, so get below meets
    // only a number.
    if (v != 862 && v != 437) Fail("codePage", "must be 862 (Hebrew) or 437");
    cp = v.get<int>();
  }
  if (doc.contains("sectionPos0")) extras.sectionPos0 = HeaderWord(doc.at("sectionPos0"), "sectionPos0");
  if (doc.contains("menus")) ReadMenus(doc.at("menus"), "menus", cp);
  if (doc.contains("colours")) ReadColours(doc.at("colours"), "colours", cp);
  if (doc.contains("keyboardSet")) ReadKeyboardSet(doc.at("keyboardSet"), "keyboardSet", cp);
  if (doc.contains("prompts")) ReadPrompts(doc.at("prompts"), "prompts", cp);
  if (doc.contains("panels")) ReadPanels(doc.at("panels"), "panels", cp);
  if (doc.contains("helpPages")) ReadHelpPages(doc.at("helpPages"), "helpPages", cp);
}

Json WriteTextForm(const FileExtras& extras, int codePage) {
  Json doc = Json::object();
  doc["codePage"] = codePage;
  // Left out when it equals a fresh Float48, which is what ReadTextForm starts from.
  if (extras.sectionPos0.raw != Float48{}.raw) doc["sectionPos0"] = HeaderWordText(extras.sectionPos0);
  doc["menus"] = WriteMenus(codePage);
  doc["colours"] = WriteColours(codePage);
  doc["keyboardSet"] = WriteKeyboardSet(codePage);
  doc["prompts"] = {{"listA", WritePromptList(prompts.countA, &PromptPair::lineA, codePage)},
                    {"listB", WritePromptList(prompts.countB, &PromptPair::lineB, codePage)}};
  doc["panels"] = WritePanels(codePage);
  doc["helpPages"] = WriteHelpPages(codePage);
  return doc;
}
