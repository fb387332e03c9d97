// Key decoding of the terminal backend: the terminal's bytes into PC key
// reports. Whatever the terminal type claims, the sequences the common
// terminals send are understood (CSI and SS3 forms, xterm's modifier
// parameters, the application keypad); the terminal description's own key
// strings come first.
#include "terminal/terminalkeys.h"

#include <algorithm>
#include <array>

#include "store/glyphs.h"
#include "terminal/terminalmouse.h"

namespace {

constexpr char Esc = 27;

constexpr Byte ScanHome = 0x47, ScanUp = 0x48, ScanPgUp = 0x49, ScanLeft = 0x4B, ScanRight = 0x4D, ScanEnd = 0x4F,
               ScanDown = 0x50, ScanPgDn = 0x51, ScanIns = 0x52, ScanDel = 0x53, ScanBackTab = 0x0F;

// F1..F12 with no modifier, Shift, Ctrl and Alt, as the PC keyboard reports them.
constexpr Byte functionScans[4][12] = {
    {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x85, 0x86},
    {0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x87, 0x88},
    {0x5E, 0x5F, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x89, 0x8A},
    {0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x8B, 0x8C},
};
enum Modifier { None = 0, Shift = 1, Ctrl = 2, Alt = 3 };

// The cursor block: plain, Ctrl and Alt scan codes.
struct CursorKey {
  const char* capName;  // the terminfo stem of its modified forms
  Byte plain, ctrl, alt;
};
enum CursorIndex { Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del };
constexpr std::array<CursorKey, 10> cursorKeys = {{
    {"kHOM", ScanHome, 0x77, 0x97},
    {"kUP", ScanUp, 0x8D, 0x98},
    {"kPRV", ScanPgUp, 0x84, 0x99},
    {"kLFT", ScanLeft, 0x73, 0x9B},
    {"kRIT", ScanRight, 0x74, 0x9D},
    {"kEND", ScanEnd, 0x75, 0x9F},
    {"kDN", ScanDown, 0x91, 0xA0},
    {"kNXT", ScanPgDn, 0x76, 0xA1},
    {"kIC", ScanIns, 0x92, 0xA2},
    {"kDC", ScanDel, 0x93, 0xA3},
}};

// Alt with a character: the scan code of the key that types it. Enter has
// none here: Esc and Enter in one read are those two keys.
struct AltChar {
  char ch;
  Byte scan;
};
constexpr AltChar altChars[] = {
    {'q', 0x10},  {'w', 0x11}, {'e', 0x12}, {'r', 0x13}, {'t', 0x14}, {'y', 0x15}, {'u', 0x16},  {'i', 0x17},
    {'o', 0x18},  {'p', 0x19}, {'[', 0x1A}, {']', 0x1B}, {'a', 0x1E}, {'s', 0x1F}, {'d', 0x20},  {'f', 0x21},
    {'g', 0x22},  {'h', 0x23}, {'j', 0x24}, {'k', 0x25}, {'l', 0x26}, {';', 0x27}, {'\'', 0x28}, {'`', 0x29},
    {'\\', 0x2B}, {'z', 0x2C}, {'x', 0x2D}, {'c', 0x2E}, {'v', 0x2F}, {'b', 0x30}, {'n', 0x31},  {'m', 0x32},
    {',', 0x33},  {'.', 0x34}, {'/', 0x35}, {'1', 0x78}, {'2', 0x79}, {'3', 0x7A}, {'4', 0x7B},  {'5', 0x7C},
    {'6', 0x7D},  {'7', 0x7E}, {'8', 0x7F}, {'9', 0x80}, {'0', 0x81}, {'-', 0x82}, {'=', 0x83},  {8, 0x0E},
    {127, 0x0E},  {9, 0xA5},
};

constexpr RawKey ScanKey(Byte scan) { return RawKey{0, scan}; }

// Where the keys of a read go: room for a key per byte, which is enough, as
// every key takes a byte at least.
struct KeyOut {
  DecodedKey* keys;
  std::size_t count = 0;
  void push_back(DecodedKey k) { keys[count++] = k; }
};

// The modifier parameter, 1 + bits (1 Shift, 2 Alt, 4 Ctrl; the others are
// Meta or Super and the locks, which the PC lacks), as the PC modifier that
// counts: Ctrl over Alt over Shift.
int ModifierBits(int parameter) { return parameter >= 2 && parameter <= 256 ? (parameter - 1) & 7 : 0; }
Modifier ModifierOf(int parameter) {
  int bits = ModifierBits(parameter);
  if (bits & 4) return Ctrl;
  if (bits & 2) return Alt;
  if (bits & 1) return Shift;
  return None;
}

RawKey CursorReport(CursorIndex i, Modifier m) {
  const CursorKey& k = cursorKeys[i];
  // Shift with an arrow has a report of its own (the page editors mark
  // blocks with it); the other cursor keys give theirs plain, as a PC does.
  if (m == Shift) {
    switch (i) {
      case Up:
        return ScanKey(ScanShiftUp);
      case Down:
        return ScanKey(ScanShiftDown);
      case Left:
        return ScanKey(ScanShiftLeft);
      case Right:
        return ScanKey(ScanShiftRight);
      default:
        break;
    }
  }
  return ScanKey(m == Ctrl ? k.ctrl : m == Alt ? k.alt : k.plain);
}

RawKey FunctionReport(int f, Modifier m) { return ScanKey(functionScans[m][f]); }

// The cursor keys by the final byte of their CSI and SS3 forms.
bool CursorOfFinal(char final, CursorIndex& i) {
  switch (final) {
    case 'A':
      i = Up;
      return true;
    case 'B':
      i = Down;
      return true;
    case 'C':
      i = Right;
      return true;
    case 'D':
      i = Left;
      return true;
    case 'H':
      i = Home;
      return true;
    case 'F':
      i = End;
      return true;
    default:
      return false;
  }
}

// The keys of the VT220 form ESC [ n ~.
bool KeyOfTilde(int n, Modifier m, RawKey& key) {
  static constexpr CursorIndex editing[] = {Home, Ins, Del, End, PgUp, PgDn, Home, End};
  if (n >= 1 && n <= 8) {
    key = CursorReport(editing[n - 1], m);
    return true;
  }
  static constexpr int functions[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  for (int f = 0; f < 12; ++f) {
    if (functions[f] == n) {
      key = FunctionReport(f, m);
      return true;
    }
  }
  return false;
}

// The application keypad (ESC O and a letter): Enter, the digits, the
// operators. A PC keypad has no comma: the key of a VT220's comma (ESC O l)
// is its +, as PuTTY and the Linux console send it.
bool KeyOfKeypad(char final, RawKey& key) {
  static constexpr char keypad[] = "pqrstuvwxyjklmnoX";
  static constexpr char typed[] = "0123456789*++-./=";
  if (final == 'M') {
    key = {13, 0};
    return true;
  }
  for (int i = 0; keypad[i] != 0; ++i) {
    if (keypad[i] == final) {
      key = {static_cast<Byte>(typed[i]), 0};
      return true;
    }
  }
  return false;
}

// A key the terminal reports by its character and modifiers (kitty's
// CSI code ; mods u, xterm's CSI 27 ; mods ; code ~): the PC report of that
// chord, false where the PC keyboard gives none (Alt or Ctrl with a key
// that has no such chord, the lock and media keys). The code of a letter
// is its small form, Shift or not.
bool KeyOfReport(int code, int mods, int codePage, RawKey& key) {
  const int bits = ModifierBits(mods);
  const bool shift = bits & 1, alt = bits & 2, ctrl = bits & 4;
  // kitty's keypad, as the keys it has on a PC.
  if (code >= 57399 && code <= 57416) {
    code = static_cast<unsigned char>("0123456789./*-+\r=,"[code - 57399]);
  } else if (code >= 57417 && code <= 57426) {
    static constexpr CursorIndex pad[] = {Left, Right, Up, Down, PgUp, PgDn, Home, End, Ins, Del};
    key = CursorReport(pad[code - 57417], ModifierOf(mods));
    return true;
  }
  switch (code) {
    case 27:
      key = {27, 0};
      return true;
    case 13:
      key = alt && !ctrl ? ScanKey(0x1C) : RawKey{13, 0};
      return true;
    case 9:
      key = ctrl ? ScanKey(0x94) : alt ? ScanKey(0xA5) : shift ? ScanKey(ScanBackTab) : RawKey{9, 0};
      return true;
    case 8:
    case 127:
      key = alt && !ctrl ? ScanKey(0x0E) : RawKey{8, 0};
      return true;
  }
  if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code > 0x10FFFF || (code >= 57344 && code <= 63743)) return false;
  if (ctrl) {
    // The control codes of the PC keyboard, where Ctrl gives one.
    int c = code >= 'A' && code <= 'Z' ? code + 32 : code;
    int control = -1;
    if (c >= 'a' && c <= 'z') control = c - 'a' + 1;
    if (c == ' ' || c == '@' || c == '2') control = 0;
    if (c == '[') control = 27;
    if (c == '\\') control = 28;
    if (c == ']') control = 29;
    if (c == '^' || c == '6') control = 30;
    if (c == '_' || c == '-') control = 31;
    return control >= 0 && DecodeTypedChar(static_cast<char32_t>(control), codePage, key);
  }
  if (alt) {
    Byte scan = AltScanOfChar(static_cast<char32_t>(code));
    if (scan == 0) return false;
    key = ScanKey(scan);
    return true;
  }
  if (shift && code >= 'a' && code <= 'z') code -= 32;
  return DecodeTypedChar(static_cast<char32_t>(code), codePage, key);
}

enum class Control { NotControl, Incomplete, Known, Unknown };

// A control sequence (ESC [ ...) or an SS3 one (ESC O ...) at the front of
// bytes: parameters (with their sub-parameters after colons), intermediates,
// a final byte. A byte that cannot be part of it ends it early (dropped as
// unknown up to there). A sequence known to stand for no key is Unknown too.
Control ParseControl(std::string_view b, int codePage, RawKey& key, std::size_t& length) {
  if (b.size() < 2 || b[0] != Esc || (b[1] != '[' && b[1] != 'O')) return Control::NotControl;
  bool csi = b[1] == '[';
  constexpr std::size_t MaxLength = 32;
  int params[3] = {0, 0, 0};
  int count = 0;      // separators seen: the parameter being read
  int sub = 0;        // its sub-parameter
  int eventType = 0;  // the sub-parameter of the modifiers: 3 a release
  bool intermediate = false, marker = false;
  std::size_t i = 2;
  for (; i < b.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(b[i]);
    if (i >= MaxLength) break;
    if (c >= '0' && c <= '9' && !intermediate) {
      if (count < 3 && sub == 0) params[count] = std::min(params[count] * 10 + (c - '0'), 2000000);
      if (count == 1 && sub == 1) eventType = std::min(eventType * 10 + (c - '0'), 100);
      continue;
    }
    if (c == ';' && !intermediate) {
      ++count;
      sub = 0;
      continue;
    }
    if (c == ':' && !intermediate) {
      ++sub;
      continue;
    }
    if (c >= 0x3C && c <= 0x3F && !intermediate) {  // private markers: replies, never keys
      marker = true;
      continue;
    }
    if (c >= 0x20 && c <= 0x2F) {
      intermediate = true;
      continue;
    }
    if (c >= 0x40 && c <= 0x7E) {
      length = i + 1;
      char final = static_cast<char>(c);
      Modifier m = ModifierOf(params[1]);
      CursorIndex ci;
      bool known = false;
      if (intermediate || marker || eventType == 3) {
        known = false;
      } else if (CursorOfFinal(final, ci)) {
        // ESC [ 1 ; 5 A, ESC O A; old xterms put the modifier first (ESC O 5 A).
        if (!csi && count == 0 && params[0] > 1) m = ModifierOf(params[0]);
        key = CursorReport(ci, m);
        known = true;
      } else if (final >= 'P' && final <= 'S') {
        // (Also the application keypad's top row, NumLock / * -, on PuTTY
        // and the Linux console: the programs keep the keypad numeric.)
        if (!csi && count == 0 && params[0] > 1) m = ModifierOf(params[0]);
        key = FunctionReport(final - 'P', m);
        known = true;
      } else if (csi && final == 'u' && count <= 2) {
        known = KeyOfReport(params[0], params[1], codePage, key);
      } else if (csi && final == '~' && params[0] == 27 && count == 2) {
        known = KeyOfReport(params[2], params[1], codePage, key);
      } else if (csi && final == '~') {
        known = KeyOfTilde(params[0], m, key);
      } else if (csi && (final == '^' || final == '$' || final == '@')) {
        // rxvt: Ctrl with ^, Shift with $, both with @.
        known = KeyOfTilde(params[0], final == '$' ? Shift : Ctrl, key);
      } else if (csi && final == 'Z') {
        key = ScanKey(ScanBackTab);
        known = true;
      } else if (final >= 'a' && final <= 'd') {
        // rxvt: Shift+arrows as ESC [ a, Ctrl+arrows as ESC O a.
        static constexpr CursorIndex arrows[] = {Up, Down, Right, Left};
        key = CursorReport(arrows[final - 'a'], csi ? Shift : Ctrl);
        known = true;
      } else if (!csi) {
        known = KeyOfKeypad(final, key);
      }
      return known ? Control::Known : Control::Unknown;
    }
    break;  // not part of a control sequence
  }
  if (i == b.size() && i < MaxLength) return Control::Incomplete;
  length = i;
  return Control::Unknown;
}

enum class Sequence { None, Wait, Key, Dropped };

// A key sequence starting with the Esc at the front of bytes, the table's
// answer for them known (not a full match).
Sequence MatchSequence(std::string_view b, bool late, KeyTable::Match m, int codePage, RawKey& key,
                       std::size_t& length) {
  bool more = m == KeyTable::Match::Prefix && !late;
  switch (ParseControl(b, codePage, key, length)) {
    case Control::Known:
      return more ? Sequence::Wait : Sequence::Key;
    case Control::Unknown:
      return more ? Sequence::Wait : Sequence::Dropped;
    case Control::Incomplete:
      return late ? Sequence::None : Sequence::Wait;
    case Control::NotControl:
      break;
  }
  return more || (b.size() == 1 && !late) ? Sequence::Wait : Sequence::None;
}

// A typed character at the front of bytes: bytes used, 0 to wait for more.
std::size_t DecodeCharAt(std::string_view b, bool late, int codePage, KeyOut& out, bool afterEsc) {
  char32_t ch = static_cast<unsigned char>(b[0]);
  if (!afterEsc && ch >= 0x20 && ch < 0x7F) {
    out.push_back({{static_cast<Byte>(ch), 0}});
    return 1;
  }
  int n = ch < 0x80 ? 1 : Utf8At(b, ch);
  if (n == 0 && !late) return 0;
  if (n <= 0) {
    if (afterEsc) out.push_back({{27, 0}});
    return 1;
  }
  if (afterEsc) {
    if (Byte alt = AltScanOfChar(ch)) {
      out.push_back({ScanKey(alt)});
      return static_cast<std::size_t>(n);
    }
    // Esc and a character with no Alt chord of its own: both keys, in order.
    out.push_back({{27, 0}});
  }
  RawKey k;
  if (DecodeTypedChar(ch, codePage, k)) out.push_back({k});
  return static_cast<std::size_t>(n);
}

bool PastedByteIsKey(Byte ch) { return ch == 0 || ch == 8 || ch == 13 || ch == 27 || ch >= 236; }

constexpr std::string_view PasteStart = "\x1b[200~", PasteEnd = "\x1b[201~";

// Inside a pasted block: characters as typed and line breaks as Enter; an Esc
// is only the start of the end mark, and other control codes are dropped.
// Idle: the paste has had no byte for PasteIdleMs, so nothing waits (the
// start of an end mark cut off is dropped whole).
std::size_t DecodePastedAt(std::string_view b, bool idle, int codePage, PasteState& paste, KeyOut& out) {
  if (b[0] == Esc) {
    if (b.substr(0, PasteEnd.size()) == PasteEnd) {
      paste = PasteState{};
      return PasteEnd.size();
    }
    if (b.size() < PasteEnd.size() && PasteEnd.substr(0, b.size()) == b) return idle ? b.size() : 0;
    return 1;
  }
  char32_t ch = 0;
  int n = Utf8At(b, ch);
  if (n == 0 && !idle) return 0;
  if (n <= 0) return 1;
  bool afterCr = paste.afterCr;
  paste.afterCr = ch == '\r';
  RawKey k;
  if (ch == '\r' || (ch == '\n' && !afterCr)) {
    out.push_back({{13, 0}, true});
  } else if ((ch >= 0x20 && ch != 0x7F) || ch == '\t') {
    // A glyph lands as its byte, but not where that byte is itself a key
    // (Backspace, Enter, Esc, or one of the bytes read as special keys): a
    // paste never acts as a command.
    if (DecodeTypedChar(ch, codePage, k) && !PastedByteIsKey(k.ch)) out.push_back({k, true});
  }
  return static_cast<std::size_t>(n);
}

// The key or keys at the front of bytes: bytes used, 0 to wait for more.
std::size_t DecodeAt(std::string_view b, int elapsedMs, const KeyTable& table, int codePage, PasteState& paste,
                     KeyOut& out) {
  if (paste.inPaste) return DecodePastedAt(b, elapsedMs >= PasteIdleMs, codePage, paste, out);
  const bool late = elapsedMs >= EscDelayMs;
  if (b[0] != Esc) return DecodeCharAt(b, late, codePage, out, false);
  RawKey key;
  std::size_t length = 0;
  MouseEvent mouse;
  switch (ParseMouseReport(b, late, mouse, length)) {
    case MouseParse::Wait:
      return 0;
    case MouseParse::Event:
      out.push_back({{0, MouseReportScan}, false, mouse});
      return length;
    case MouseParse::Dropped:
      return length;
    case MouseParse::NotMouse:
      break;
  }
  KeyTable::Match m = table.Find(b, key, length);
  if (m == KeyTable::Match::Full) {
    out.push_back({key});
    return length;
  }
  if (m == KeyTable::Match::PasteStart) {
    paste = PasteState{true, false};
    return length;
  }
  switch (MatchSequence(b, late, m, codePage, key, length)) {
    case Sequence::Wait:
      return 0;
    case Sequence::Key:
      out.push_back({key});
      return length;
    case Sequence::Dropped:
      return length;
    case Sequence::None:
      break;
  }
  if (b.size() == 1) {
    out.push_back({{27, 0}});
    return 1;
  }
  if (b[1] == Esc) {
    // Esc right before another: Esc, and the second starts afresh. No Alt
    // chord of a key sequence has a use, and so an Esc typed just before a
    // key is never lost (GNU screen, tmux and a slow link hand both over in
    // one read).
    out.push_back({{27, 0}});
    return 1;
  }
  std::size_t n = DecodeCharAt(b.substr(1), late, codePage, out, true);
  return n == 0 ? 0 : 1 + n;
}

}  // namespace

KeyTable::KeyTable() : nodes_(1) {
  // Found with the keys in one walk; never a key of the terminal description.
  Insert(PasteStart, Entry::PasteStart, {});
  // The Linux console's F1..F5.
  for (int f = 0; f < 5; ++f) Add(std::string("\x1b[[") + static_cast<char>('A' + f), FunctionReport(f, None));
}

void KeyTable::Add(std::string_view bytes, RawKey key) {
  longest_ = 0;
  Insert(bytes, Entry::Key, key);
}

void KeyTable::Insert(std::string_view bytes, Entry entry, RawKey key) {
  if (bytes.size() < 2 || bytes[0] != Esc) return;
  std::vector<int> slots;
  for (char c : bytes.substr(1)) {
    int slot = SlotOf(static_cast<unsigned char>(c));
    if (slot == 0) return;
    slots.push_back(slot);
  }
  std::size_t at = 0;
  for (int slot : slots) {
    if (nodes_[at].next[slot] == 0) {
      if (nodes_.size() >= 0xFFFF) return;
      nodes_[at].next[slot] = static_cast<std::uint16_t>(nodes_.size());
      nodes_.emplace_back();
    }
    at = nodes_[at].next[slot];
  }
  Node& n = nodes_[at];
  if (n.entry != Entry::None) return;  // the first one given stays
  n.entry = entry;
  n.key = key;
}

std::vector<KeyCap> TerminfoKeyCaps() {
  std::vector<KeyCap> caps;
  // xterm's numbering: F13..F24 Shift, F25..F36 Ctrl, F37..F48 Ctrl+Shift,
  // F49..F60 Alt.
  for (int n = 0; n < 60; ++n) {
    int group = n / 12;
    Modifier m = group == 0 ? None : group == 1 ? Shift : group <= 3 ? Ctrl : Alt;
    caps.push_back({"kf" + std::to_string(n + 1), FunctionReport(n % 12, m)});
  }
  // The keypad's corners (ka1, ka3, kc1, kc3) are left out: the application
  // keypad sends the digits with those strings.
  static constexpr struct {
    const char* name;
    CursorIndex key;
  } cursorCaps[] = {
      {"khome", Home}, {"kfnd", Home},   {"kcuu1", Up},  {"kri", Up},    {"kpp", PgUp},
      {"kcub1", Left}, {"kcuf1", Right}, {"kend", End},  {"kslt", End},  {"kcud1", Down},
      {"kind", Down},  {"knp", PgDn},    {"kich1", Ins}, {"kdch1", Del},
  };
  for (const auto& c : cursorCaps) {
    // Scrolling back and forth are what Shift+Up and Shift+Down send (xterm's
    // description names them so).
    const bool shifted = std::string_view(c.name) == "kri" || std::string_view(c.name) == "kind";
    caps.push_back({c.name, CursorReport(c.key, shifted ? Shift : None)});
  }
  // The terminal's modified cursor keys ("kLFT5" is Ctrl+Left).
  for (int i = 0; i < static_cast<int>(cursorKeys.size()); ++i) {
    caps.push_back({std::string(cursorKeys[i].capName), CursorReport(CursorIndex(i), Shift)});
    for (int digit = 2; digit <= 8; ++digit)
      caps.push_back({cursorKeys[i].capName + std::to_string(digit), CursorReport(CursorIndex(i), ModifierOf(digit))});
  }
  caps.push_back({"kent", {13, 0}});
  caps.push_back({"kcbt", ScanKey(ScanBackTab)});
  return caps;
}

DecodedKeys DecodeKeys(std::string_view bytes, int elapsedMs, const KeyTable& table, int codePage) {
  PasteState none;
  return DecodeKeys(bytes, elapsedMs, table, codePage, none);
}

DecodedKeys DecodeKeys(std::string_view bytes, int elapsedMs, const KeyTable& table, int codePage, PasteState& paste) {
  DecodedKeys d;
  d.keys.resize(bytes.size());
  DecodedCount n = DecodeKeysInto(bytes, elapsedMs, table, codePage, paste, d.keys.data());
  d.keys.resize(n.keys);
  d.used = n.used;
  return d;
}

DecodedCount DecodeEveryKeyInto(std::string_view bytes, int elapsedMs, const KeyTable& table, int codePage,
                                PasteState& paste, DecodedKey* room) {
  KeyOut out{room};
  std::size_t used = 0;
  while (used < bytes.size()) {
    std::size_t n = DecodeAt(bytes.substr(used), elapsedMs, table, codePage, paste, out);
    if (n == 0) break;
    used += n;
  }
  if (paste.inPaste && elapsedMs >= PasteIdleMs) paste = PasteState{};
  return {used, out.count};
}

void KeyTable::RememberWholeReads() {
  std::vector<std::string> reads;
  // The table's own sequences, found by a walk of the trie.
  std::vector<std::pair<std::uint16_t, std::string>> todo{{0, "\x1b"}};
  while (!todo.empty()) {
    auto [at, bytes] = todo.back();
    todo.pop_back();
    if (nodes_[at].entry == Entry::Key) reads.push_back(bytes);
    if (bytes.size() >= 8) continue;
    for (int slot = 1; slot < Slots; ++slot) {
      if (nodes_[at].next[slot] != 0)
        todo.push_back({nodes_[at].next[slot], bytes + static_cast<char>(slot == 1 ? 27 : slot + 0x1E)});
    }
  }
  // The printable characters, which most reads are.
  for (int c = 0x20; c < 0x7F; ++c) reads.push_back(std::string(1, static_cast<char>(c)));
  // The standard forms, plain and with the modifiers xterm sends.
  for (const char* final : {"A", "B", "C", "D", "H", "F", "P", "Q", "R", "S"}) {
    reads.push_back(std::string("\x1b[") + final);
    reads.push_back(std::string("\x1bO") + final);
    for (int m = 2; m <= 8; ++m) reads.push_back("\x1b[1;" + std::to_string(m) + final);
  }
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24}) {
    reads.push_back("\x1b[" + std::to_string(n) + "~");
    for (int m = 2; m <= 8; ++m) reads.push_back("\x1b[" + std::to_string(n) + ";" + std::to_string(m) + "~");
  }
  reads.push_back("\x1b[Z");
  // kitty's reports of Esc, and of Alt and Ctrl with the letters and digits.
  reads.push_back("\x1b[27u");
  for (int c : std::string_view("abcdefghijklmnopqrstuvwxyz0123456789")) {
    for (int m : {3, 5}) reads.push_back("\x1b[" + std::to_string(c) + ";" + std::to_string(m) + "u");
  }
  // What the decoder makes of each, kept where it is one key whatever the
  // time: the read decodes whole, waits for nothing and starts no paste.
  remembered_.assign(1, Remembered{});
  Remembered& slots = remembered_[0];
  longest_ = 0;  // the decodes below are the decoder's own
  DecodedKey room[8];
  std::size_t count = 0;
  for (const std::string& r : reads) {
    if (r.size() > 8) continue;
    PasteState paste;
    DecodedCount d = DecodeEveryKeyInto(r, 0, *this, 437, paste, room);
    // (Characters of the code page stay out: the table knows no code page.)
    if (d.used != r.size() || d.keys != 1 || paste.inPaste || room[0].key.ch >= 0x80) continue;
    std::uint64_t bytes = Pack(r.data(), r.size());
    std::size_t i = Hash(bytes);
    while (slots.reads[i].length != 0 && !(slots.bytes[i] == bytes && slots.reads[i].length == r.size()))
      i = (i + 1) % RememberedSlots;
    slots.bytes[i] = bytes;
    slots.reads[i] = {static_cast<std::uint8_t>(r.size()), room[0].key};
    if (++count == RememberedSlots / 2) break;
  }
  longest_ = 8;
}

bool DecodeTypedChar(char32_t ch, int codePage, RawKey& key) {
  if (ch == 10 || ch == 13) {
    key = {13, 0};
    return true;
  }
  if (ch == 8 || ch == 127) {
    key = {8, 0};
    return true;
  }
  // Ctrl+@ types the character 0, which the PC reports as a key of its own.
  if (ch == 0) {
    key = ScanKey(0x03);
    return true;
  }
  if (ch < 0x80) {
    key = {static_cast<Byte>(ch), 0};
    return true;
  }
  int b = ByteOfGlyph(ch, codePage);
  if (b < 0) return false;
  key = {static_cast<Byte>(b), 0};
  return true;
}

Byte AltScanOfChar(char32_t ch) {
  if (ch >= 'A' && ch <= 'Z') ch += 'a' - 'A';
  for (const AltChar& a : altChars) {
    if (static_cast<char32_t>(a.ch) == ch) return a.scan;
  }
  return 0;
}
