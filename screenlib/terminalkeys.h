// Key decoding of the terminal backend, pure so it can be checked as a table:
// the bytes a terminal sends, and the time since the last of them arrived,
// into PC key reports (a character, or 0 and a scan code).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "screenlib/backend.h"

// How long an Esc waits for the rest of a key sequence before it is a key of
// its own.
constexpr int EscDelayMs = 25;
// How long a bracketed paste may go without a byte before it counts as
// ended: a terminal or link that dies mid-paste must not leave every later
// key (Esc, the function keys) taken as pasted text. A paste arrives at the
// speed of the link, far faster than this.
constexpr int PasteIdleMs = 500;

// The key sequences known beyond the standard forms (the terminal
// description's own key strings, and the Linux console's F1..F5).
class KeyTable {
 public:
  KeyTable();  // the standard entries only
  // A sequence of the terminal description; ignored unless it starts with Esc.
  void Add(std::string_view bytes, RawKey key);

  enum class Match { None, Prefix, Full };
  // Full: bytes start with an entry (the longest), its key and length set.
  // Prefix: bytes are the start of an entry, so more may be on the way.
  Match Find(std::string_view bytes, RawKey& key, std::size_t& length) const;

 private:
  struct Entry {
    std::string bytes;
    RawKey key;
  };
  std::vector<Entry> entries_;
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
// The same, outside a paste.
DecodedKeys DecodeKeys(std::string_view bytes, int elapsedMs, const KeyTable& table, int codePage);

// What turns bracketed paste on and off in the terminal.
constexpr char PasteModeOn[] = "\x1b[?2004h";
constexpr char PasteModeOff[] = "\x1b[?2004l";

// A typed character: Enter (10, 13) is 13, Backspace (8, 127) is 8, other
// control codes and ASCII are themselves, anything else is the byte of its
// glyph in the code page. False: the character is ignored.
bool DecodeTypedChar(char32_t ch, int codePage, RawKey& key);
// The scan code of Alt with the character typed right after Esc, or 0.
Byte AltScanOfChar(char32_t ch);
// The scan code of Alt with a key that has a scan code of its own (Esc right
// before F1 is Alt+F1), or 0.
Byte AltScanOfScan(Byte scan);
