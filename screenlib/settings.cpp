/*
 * Holds the settings tables as globals and turns them to and from packed byte images. Each Encode
 * and Decode pair walks the same fields in the same order through a writer or reader that only
 * moves forward, so the order of the calls is the format, and a change on one side needs its match
 * on the other. Neither side checks a size: the caller's buffer must span the whole image.
 * Decoding overwrites the tables in place and empties the lists of items and lines; menu items
 * have a separate image, one entry at a time.
 */
#include "screenlib/settings.h"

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
  // n counts from 1: 1 gives a[0] and N the last entry, while 0, a negative number or N + 1 gives
  // nullptr, which callers must test for.
  return n >= 1 && n <= static_cast<int>(N) ? &a[n - 1] : nullptr;
}
}  // namespace

ColourEntry* ColourAt(int n) { return EntryAt(colours, n); }
KeyboardDef* KeyboardAt(int n) { return EntryAt(keyboardSet.keyboards, n); }
PanelDef* PanelAt(int n) { return EntryAt(panels, n); }
HelpPageDef* HelpPageAt(int n) { return EntryAt(helpPages, n); }
MenuDef* MenuAt(int n) { return EntryAt(menus, n); }

// Assigns in place, so pointers from the At functions stay valid but then see the cleared entries.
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
// Every field is copied byte by byte at its stored offset; words are
// little-endian. Strings keep all N+1 stored bytes, filler included.
namespace {
struct ImageWriter {
  Byte* out;
  int pos = 0;
  void PutByte(Byte b) { out[pos++] = b; }
  void PutWord(std::int16_t w) {
    // Unsigned, so a negative word splits into plain bytes: -2 becomes 0xFFFE and is stored as FE
    // FF.
    const auto u = static_cast<std::uint16_t>(w);
    PutByte(static_cast<Byte>(u & 0xFF));
    PutByte(static_cast<Byte>(u >> 8));
  }
  template <size_t N>
  void PutRaw(const std::array<Byte, N>& a) {
    for (Byte b : a) PutByte(b);
  }
  void PutZeros(int n) {
    for (int i = 0; i < n; ++i) PutByte(0);
  }
};

struct ImageReader {
  const Byte* in;
  int pos = 0;
  Byte GetByte() { return in[pos++]; }
  std::int16_t GetWord() {
    // Two statements fix the order of the reads; within one expression the high byte could be read
    // first.
    const unsigned lo = GetByte();
    const unsigned hi = GetByte();
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
  }
  template <size_t N>
  void GetRaw(std::array<Byte, N>& a) {
    for (Byte& b : a) b = GetByte();
  }
};

void PutMenu(ImageWriter& w, const MenuDef& m) {
  w.PutRaw(m.name.raw);
  w.PutRaw(m.title.raw);
  w.PutRaw(m.itemsPos.raw);
  w.PutWord(m.itemCount);
  w.PutWord(m.itemWidth);
  w.PutRaw(m.itemsLink);
}

void GetMenu(ImageReader& r, MenuDef& m) {
  r.GetRaw(m.name.raw);
  r.GetRaw(m.title.raw);
  r.GetRaw(m.itemsPos.raw);
  m.itemCount = r.GetWord();
  m.itemWidth = r.GetWord();
  r.GetRaw(m.itemsLink);
  // The image holds no items, so old ones must not stay under the new itemCount.
  m.items.clear();
}

void PutKeyboard(ImageWriter& w, const KeyboardDef& k) {
  w.PutRaw(k.name.raw);
  w.PutRaw(k.shortName.raw);
  w.PutWord(k.kind);
  w.PutRaw(k.charMap);
  w.PutByte(k.spare);
  w.PutByte(k.leftToRight);
}

void GetKeyboard(ImageReader& r, KeyboardDef& k) {
  r.GetRaw(k.name.raw);
  r.GetRaw(k.shortName.raw);
  k.kind = r.GetWord();
  r.GetRaw(k.charMap);
  k.spare = r.GetByte();
  k.leftToRight = r.GetByte();
}
}  // namespace

void EncodeMenus(Byte* out) {
  ImageWriter w{out};
  for (const MenuDef& m : menus) PutMenu(w, m);
}

void DecodeMenus(const Byte* in) {
  ImageReader r{in};
  for (MenuDef& m : menus) GetMenu(r, m);
}

void EncodeColours(Byte* out) {
  ImageWriter w{out};
  for (const ColourEntry& c : colours) {
    w.PutRaw(c.name.raw);
    w.PutByte(c.attr);
  }
}

void DecodeColours(const Byte* in) {
  ImageReader r{in};
  for (ColourEntry& c : colours) {
    r.GetRaw(c.name.raw);
    c.attr = r.GetByte();
  }
}

void EncodeKeyboardSet(Byte* out) {
  ImageWriter w{out};
  w.PutRaw(keyboardSet.normalLabel.raw);
  w.PutRaw(keyboardSet.alternateLabel.raw);
  w.PutWord(keyboardSet.defaultNormal);
  w.PutWord(keyboardSet.defaultAlternate);
  for (const KeyboardDef& k : keyboardSet.keyboards) PutKeyboard(w, k);
}

void DecodeKeyboardSet(const Byte* in) {
  ImageReader r{in};
  r.GetRaw(keyboardSet.normalLabel.raw);
  r.GetRaw(keyboardSet.alternateLabel.raw);
  keyboardSet.defaultNormal = r.GetWord();
  keyboardSet.defaultAlternate = r.GetWord();
  for (KeyboardDef& k : keyboardSet.keyboards) GetKeyboard(r, k);
}

void EncodePrompts(Byte* out) {
  ImageWriter w{out};
  w.PutWord(prompts.countA);
  w.PutWord(prompts.countB);
  // Writes all the pairs whatever the two counts say, so the image size does not depend on them.
  for (const PromptPair& p : prompts.pairs) {
    w.PutRaw(p.lineA.raw);
    w.PutRaw(p.lineB.raw);
  }
}

void DecodePrompts(const Byte* in) {
  ImageReader r{in};
  prompts.countA = r.GetWord();
  prompts.countB = r.GetWord();
  for (PromptPair& p : prompts.pairs) {
    r.GetRaw(p.lineA.raw);
    r.GetRaw(p.lineB.raw);
  }
}

void EncodePanels(Byte* out) {
  ImageWriter w{out};
  for (const PanelDef& p : panels) {
    w.PutByte(p.background);
    w.PutRaw(p.name.raw);
    w.PutRaw(p.linesPos.raw);
    w.PutWord(p.lineCount);
    // These zeros stand where DecodePanels reads linesLink, so the bytes read there do not survive
    // a new encoding.
    w.PutZeros(4);
  }
}

void DecodePanels(const Byte* in) {
  ImageReader r{in};
  for (PanelDef& p : panels) {
    p.background = r.GetByte();
    r.GetRaw(p.name.raw);
    r.GetRaw(p.linesPos.raw);
    p.lineCount = r.GetWord();
    r.GetRaw(p.linesLink);
    p.lines.clear();
  }
}

void EncodeHelpPages(Byte* out) {
  ImageWriter w{out};
  for (const HelpPageDef& h : helpPages) {
    w.PutByte(h.background);
    w.PutRaw(h.name.raw);
    w.PutRaw(h.title.raw);
    w.PutRaw(h.linesPos.raw);
    w.PutWord(h.lineCount);
    w.PutZeros(4);
  }
}

void DecodeHelpPages(const Byte* in) {
  ImageReader r{in};
  for (HelpPageDef& h : helpPages) {
    h.background = r.GetByte();
    r.GetRaw(h.name.raw);
    r.GetRaw(h.title.raw);
    r.GetRaw(h.linesPos.raw);
    h.lineCount = r.GetWord();
    r.GetRaw(h.linesLink);
    // lineCount can be above zero here while lines is empty, so it is no bound for indexing lines.
    h.lines.clear();
  }
}

// The entry holds a String[40]; the text beyond 40 characters is not stored.
void EncodeMenuItem(const MenuItem& item, Byte* out) {
  constexpr int Capacity = 40;
  ImageWriter w{out};
  const int length = item.text.Length() > Capacity ? Capacity : item.text.Length();
  w.PutByte(static_cast<Byte>(length));
  // Copies the filler past the length too, which keeps the page at offset 41 even for a text of 3
  // characters; an entry takes 43 bytes.
  for (int i = 1; i <= Capacity; ++i) w.PutByte(item.text.raw[i]);
  w.PutWord(item.page);
}

MenuItem DecodeMenuItem(const Byte* in) {
  constexpr int Capacity = 40;
  ImageReader r{in};
  MenuItem item;
  const Byte length = r.GetByte();
  // A stored length of 200 becomes 40, so the text cannot claim characters that were not read; the
  // loop takes 40 bytes either way.
  item.text.raw[0] = length > Capacity ? Capacity : length;
  for (int i = 1; i <= Capacity; ++i) item.text.raw[i] = r.GetByte();
  item.page = r.GetWord();
  return item;
}
