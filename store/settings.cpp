#include "store/settings.h"

#include <utility>

std::array<MenuDef, MenuCount> menus;
std::array<ColourEntry, ColourCount> colours;
KeyboardSet keyboardSet;
PromptLists prompts;
std::array<PanelDef, PanelCount> panels;
std::array<HelpPageDef, HelpPageCount> helpPages;
std::int16_t currentKeyboard = 0;

namespace {
template <typename T, size_t N>
T* EntryAt(std::array<T, N>& a, int n) {
  return n >= 1 && n <= static_cast<int>(N) ? &a[n - 1] : nullptr;
}
}  // namespace

ColourEntry* ColourAt(int n) { return EntryAt(colours, n); }
KeyboardDef* KeyboardAt(int n) { return EntryAt(keyboardSet.keyboards, n); }
PanelDef* PanelAt(int n) { return EntryAt(panels, n); }
HelpPageDef* HelpPageAt(int n) { return EntryAt(helpPages, n); }
MenuDef* MenuAt(int n) { return EntryAt(menus, n); }

void ClearSettings() {
  menus = {};
  colours = {};
  keyboardSet = {};
  prompts = {};
  panels = {};
  helpPages = {};
  currentKeyboard = 0;
}

// --- Byte images --------------------------------------------------------------
// Each record's fields are listed once, in stored order, by a function
// templated on the direction: ImageReader fills the record from the image,
// ImageWriter fills the image from the record, so the two cannot drift.
// Every field is copied byte by byte at its stored offset; words are
// little-endian. Strings keep all N+1 stored bytes, filler included.
namespace {
struct ImageWriter {
  Byte* out;
  int pos = 0;
  void Put(Byte b) { out[pos++] = b; }
  void Field(const Byte& b) { Put(b); }
  void Field(const std::int16_t& w) {
    const auto u = static_cast<std::uint16_t>(w);
    Put(static_cast<Byte>(u & 0xFF));
    Put(static_cast<Byte>(u >> 8));
  }
  template <size_t N>
  void Field(const std::array<Byte, N>& a) {
    for (Byte b : a) Put(b);
  }
  template <int N>
  void Field(const PString<N>& s) {
    Field(s.raw);
  }
  void Field(const Float48& f) { Field(f.raw); }
  template <typename... F>
  void Fields(const F&... f) {
    (Field(f), ...);
  }
  // A String[Cap] stored from a longer string: the text beyond Cap is not
  // stored.
  template <int Cap, int N>
  void CutString(const PString<N>& s) {
    Put(static_cast<Byte>(s.Length() > Cap ? Cap : s.Length()));
    for (int i = 1; i <= Cap; ++i) Put(s.raw[i]);
  }
  // The list-head bytes of a stored list: written as zeros.
  template <size_t N>
  void ZeroHead(const std::array<Byte, N>&) {
    for (size_t i = 0; i < N; ++i) Put(0);
  }
  // The list itself is stored apart from the record.
  template <typename T>
  void List(const std::vector<T>&) {}
  void List(const LineList&) {}
};

struct ImageReader {
  const Byte* in;
  int pos = 0;
  Byte Get() { return in[pos++]; }
  void Field(Byte& b) { b = Get(); }
  void Field(std::int16_t& w) {
    const unsigned lo = Get();
    const unsigned hi = Get();
    w = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
  }
  template <size_t N>
  void Field(std::array<Byte, N>& a) {
    for (Byte& b : a) b = Get();
  }
  template <int N>
  void Field(PString<N>& s) {
    Field(s.raw);
  }
  void Field(Float48& f) { Field(f.raw); }
  template <typename... F>
  void Fields(F&... f) {
    (Field(f), ...);
  }
  // A stored length above Cap reads as Cap.
  template <int Cap, int N>
  void CutString(PString<N>& s) {
    const Byte length = Get();
    s.raw[0] = length > Cap ? Cap : length;
    for (int i = 1; i <= Cap; ++i) s.raw[i] = Get();
  }
  template <size_t N>
  void ZeroHead(std::array<Byte, N>& a) {
    Field(a);
  }
  // A decoded record has no list yet: the loader reads it.
  template <typename T>
  void List(std::vector<T>& list) {
    list.clear();
  }
  void List(LineList& list) { list.clear(); }
};

// The field lists, in stored order. Record is the record type, const when
// writing.
template <typename Io, typename Record>
void MenuFields(Io& io, Record& m) {
  io.Fields(m.name, m.title, m.itemsPos, m.itemCount, m.itemWidth, m.itemsLink);  // list head kept as stored
  io.List(m.items);
}

template <typename Io, typename Record>
void ColourFields(Io& io, Record& c) {
  io.Fields(c.name, c.attr);
}

template <typename Io, typename Record>
void KeyboardSetFields(Io& io, Record& set) {
  io.Fields(set.normalLabel, set.alternateLabel, set.defaultNormal, set.defaultAlternate);
  for (auto& k : set.keyboards) io.Fields(k.name, k.shortName, k.kind, k.charMap, k.spare, k.leftToRight);
}

template <typename Io, typename Record>
void PromptFields(Io& io, Record& p) {
  io.Fields(p.countA, p.countB);
  for (auto& pair : p.pairs) io.Fields(pair.lineA, pair.lineB);
}

template <typename Io, typename Record>
void PanelFields(Io& io, Record& p) {
  io.Fields(p.background, p.name, p.linesPos, p.lineCount);
  io.ZeroHead(p.linesLink);
  io.List(p.lines);
}

template <typename Io, typename Record>
void HelpPageFields(Io& io, Record& h) {
  io.Fields(h.background, h.name, h.title, h.linesPos, h.lineCount);
  io.ZeroHead(h.linesLink);
  io.List(h.lines);
}

// The entry holds a String[40]; the text beyond 40 characters is not stored.
template <typename Io, typename Record>
void MenuItemFields(Io& io, Record& item) {
  io.template CutString<40>(item.text);
  io.Field(item.page);
}
}  // namespace

void EncodeMenus(Byte* out) {
  ImageWriter w{out};
  for (const MenuDef& m : menus) MenuFields(w, m);
}

void DecodeMenus(const Byte* in) {
  ImageReader r{in};
  for (MenuDef& m : menus) MenuFields(r, m);
}

void EncodeColours(Byte* out) {
  ImageWriter w{out};
  for (const ColourEntry& c : colours) ColourFields(w, c);
}

void DecodeColours(const Byte* in) {
  ImageReader r{in};
  for (ColourEntry& c : colours) ColourFields(r, c);
}

void EncodeKeyboardSet(Byte* out) {
  ImageWriter w{out};
  KeyboardSetFields(w, std::as_const(keyboardSet));
}

void DecodeKeyboardSet(const Byte* in) {
  ImageReader r{in};
  KeyboardSetFields(r, keyboardSet);
}

void EncodePrompts(Byte* out) {
  ImageWriter w{out};
  PromptFields(w, std::as_const(prompts));
}

void DecodePrompts(const Byte* in) {
  ImageReader r{in};
  PromptFields(r, prompts);
}

void EncodePanels(Byte* out) {
  ImageWriter w{out};
  for (const PanelDef& p : panels) PanelFields(w, p);
}

void DecodePanels(const Byte* in) {
  ImageReader r{in};
  for (PanelDef& p : panels) PanelFields(r, p);
}

void EncodeHelpPages(Byte* out) {
  ImageWriter w{out};
  for (const HelpPageDef& h : helpPages) HelpPageFields(w, h);
}

void DecodeHelpPages(const Byte* in) {
  ImageReader r{in};
  for (HelpPageDef& h : helpPages) HelpPageFields(r, h);
}

void EncodeMenuItem(const MenuItem& item, Byte* out) {
  ImageWriter w{out};
  MenuItemFields(w, item);
}

MenuItem DecodeMenuItem(const Byte* in) {
  ImageReader r{in};
  MenuItem item;
  MenuItemFields(r, item);
  return item;
}
