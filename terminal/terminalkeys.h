// Key decoding of the terminal backend, pure so it can be checked as a table:
// the bytes a terminal sends, and the time since the last of them arrived,
// into PC key reports (a character, or 0 and a scan code).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "store/backend.h"
#include "store/console.h"

// How long an Esc waits for the rest of a key sequence before it is a key of
// its own.
constexpr int EscDelayMs = 25;
// How long a bracketed paste may go without a byte before it counts as
// ended: a terminal or link that dies mid-paste must not leave every later
// key (Esc, the function keys) taken as pasted text. A paste arrives at the
// speed of the link, far faster than this.
constexpr int PasteIdleMs = 500;

// The key sequences known beyond the standard forms (the terminal
// description's own key strings, and the Linux console's F1..F5), as a trie
// over the bytes after the Esc: a key is found in one step per byte.
class KeyTable {
 public:
  KeyTable();  // the standard entries only
  // A sequence of the terminal description; ignored unless it starts with Esc
  // and goes on with printable ASCII (or a second Esc).
  void Add(std::string_view bytes, RawKey key);
  // Remembers, for a read that is one whole key sequence of those the
  // terminals send most (the table's, and the standard forms), the key the
  // decoder gives it: such a read then costs one probe of a small hash.
  // Called once the entries are all added; Add forgets it.
  void RememberWholeReads();
  // The remembered key of the n bytes at p, if any.
  bool WholeRead(const char* p, std::size_t n, RawKey& key) const {
    // (Not remembering, the longest is 0: nothing passes.)
    if (n - 1 >= longest_) return false;
    const std::uint64_t bytes = Pack(p, n);
    const Remembered& r = remembered_[0];
    std::size_t i = Hash(bytes);
    while (r.bytes[i] != bytes || r.reads[i].length != static_cast<std::uint8_t>(n)) {
      if (r.reads[i].length == 0) return false;
      i = (i + 1) % RememberedSlots;
    }
    key = r.reads[i].key;
    return true;
  }

  enum class Match { None, Prefix, Full, PasteStart };
  // Full: bytes start with an entry (the longest), its key and length set.
  // Prefix: bytes are the start of an entry, so more may be on the way.
  // PasteStart: bytes start with the mark of a bracketed paste (length set).
  Match Find(std::string_view bytes, RawKey& key, std::size_t& length) const {
    const Node* n = nodes_.data();
    const Node* found = nullptr;
    std::size_t i = 1;
    for (; i < bytes.size(); ++i) {
      std::uint16_t next = n->next[SlotOf(static_cast<unsigned char>(bytes[i]))];
      if (next == 0) break;
      n = &nodes_[next];
      if (n->entry != Entry::None) {
        found = n;
        length = i + 1;
      }
    }
    if (found == nullptr) return i == bytes.size() ? Match::Prefix : Match::None;
    key = found->key;
    return found->entry == Entry::Key ? Match::Full : Match::PasteStart;
  }

 private:
  // The bytes that may follow the Esc: a second Esc and 0x20..0x7F; slot 0
  // leads nowhere, so the walk needs no test for other bytes.
  static constexpr int Slots = 98;
  static constexpr std::array<std::uint8_t, 256> slots_ = [] {
    std::array<std::uint8_t, 256> a{};
    a[27] = 1;
    for (int c = 0x20; c < 0x80; ++c) a[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 0x1E);
    return a;
  }();
  static int SlotOf(unsigned char c) { return slots_[c]; }
  enum class Entry : std::uint8_t { None, Key, PasteStart };
  struct Node {
    std::uint16_t next[Slots] = {};  // 0: no such entry
    Entry entry = Entry::None;
    RawKey key;
  };
  void Insert(std::string_view bytes, Entry entry, RawKey key);
  std::vector<Node> nodes_;  // nodes_[0] stands for the Esc

  // 1..8 bytes as a number: two loads that overlap, which tell the bytes
  // apart for a given length.
  static std::uint64_t Pack(const char* p, std::size_t n) {
    if (n >= 4) {
      std::uint32_t a, b;
      std::memcpy(&a, p, 4);
      std::memcpy(&b, p + n - 4, 4);
      return a | static_cast<std::uint64_t>(b) << 32;
    }
    if (n >= 2) {
      std::uint16_t a;
      std::memcpy(&a, p, 2);
      return a | static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16;
    }
    return static_cast<unsigned char>(p[0]);
  }
  static constexpr std::size_t RememberedSlots = 2048;  // at most half of them used
  // (Reads of other lengths that pack alike only share a slot chain.)
  static std::size_t Hash(std::uint64_t bytes) {
    return static_cast<std::size_t>((bytes * 0x9E3779B97F4A7C15ull) >> 53);
  }
  // The slots apart from what they hold, so that a probe indexes both
  // arrays with its slot number.
  struct Remembered {
    std::uint64_t bytes[RememberedSlots] = {};
    struct Read {
      std::uint8_t length = 0;  // 0: a free slot
      RawKey key;
      std::uint8_t unused = 0;
    } reads[RememberedSlots];
  };
  std::vector<Remembered> remembered_;  // one, once reads are remembered
  std::size_t longest_ = 0;             // of the reads remembered (at most 8); 0 while none are
};
// The terminfo names of the key strings and the PC reports they stand for.
struct KeyCap {
  std::string name;
  RawKey key;
};
std::vector<KeyCap> TerminfoKeyCaps();

struct DecodedKey {
  RawKey key;
  // Part of a pasted block (bracketed paste): typed characters and Enter for
  // the line breaks only, never a key that could act as a command.
  bool pasted = false;
  MouseEvent mouse{};  // of the reserved report {0, MouseReportScan}
};
struct DecodedKeys {
  std::vector<DecodedKey> keys;
  std::size_t used = 0;  // bytes decoded; the rest wait for more bytes or time
};
// What the decoder carries from one read to the next besides the bytes.
struct PasteState {
  bool inPaste = false;  // between the paste's start and end marks
  bool afterCr = false;  // a line feed right after a carriage return is the same line break
};
// Decodes the keys at the front of bytes, the last of which arrived
// elapsedMs ago. Bytes left over are the start of a sequence not yet
// complete: the caller keeps them and decodes again when more arrive or more
// time has passed (after PendingLimitMs nothing is left over). A paste that
// has had no byte for PasteIdleMs has ended: the caller decodes what it holds
// with the time since the last byte before it adds the bytes of a new read.
DecodedKeys DecodeKeys(std::string_view bytes, int elapsedMs, const KeyTable& table, int codePage, PasteState& paste);
// How long bytes left over may wait for the rest of their sequence: the Esc
// delay, or inside a paste (where an Esc is never a key) the paste's idle time.
inline int PendingLimitMs(const PasteState& paste) { return paste.inPaste ? PasteIdleMs : EscDelayMs; }
// The same, the keys written to room, which has space for bytes.size() keys
// (a key takes a byte at least): kept by the caller, so a read costs no
// allocation.
struct DecodedCount {
  std::size_t used;  // bytes
  std::size_t keys;  // keys written
};
// Every key form, pastes and sequences not complete included.
DecodedCount DecodeEveryKeyInto(std::string_view bytes, int elapsedMs, const KeyTable& table, int codePage,
                                PasteState& paste, DecodedKey* room);
// Most reads are one key, a character or a sequence the table remembers
// whole: those cost one probe, inline in the caller, little more than a
// comparison of their bytes.
inline DecodedCount DecodeKeysInto(std::string_view bytes, int elapsedMs, const KeyTable& table, int codePage,
                                   PasteState& paste, DecodedKey* room) {
  RawKey key;
  if (!paste.inPaste && table.WholeRead(bytes.data(), bytes.size(), key)) {
    room[0] = {key};
    return {bytes.size(), 1};
  }
  return DecodeEveryKeyInto(bytes, elapsedMs, table, codePage, paste, room);
}
// The same, outside a paste.
DecodedKeys DecodeKeys(std::string_view bytes, int elapsedMs, const KeyTable& table, int codePage);

// What the terminal is asked for while the program has it, all of which the
// decoder reads (and a terminal that knows none of it ignores): bracketed
// paste; Alt as an Esc before the key (xterm's metaSendsEscape, its state
// saved and put back); the key reports that tell every chord apart, kitty's
// (pushed and popped) and xterm's modifyOtherKeys.
constexpr char KeyModesOn[] = "\x1b[?2004h\x1b[?1036s\x1b[?1036h\x1b[>4;1m\x1b[>1u";
// What gives the terminal its own modes back, in the reverse order. A
// terminal that took a request with '>' for colours is put right by the
// attribute reset that follows these.
constexpr char KeyModesOff[] = "\x1b[<u\x1b[>4m\x1b[?1036r\x1b[?2004l";

// A typed character: Enter (10, 13) is 13, Backspace (8, 127) is 8, other
// control codes and ASCII are themselves, anything else is the byte of its
// glyph in the code page. False: the character is ignored.
bool DecodeTypedChar(char32_t ch, int codePage, RawKey& key);
// The scan code of Alt with the character typed right after Esc, or 0.
Byte AltScanOfChar(char32_t ch);
