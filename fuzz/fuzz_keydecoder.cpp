// The key decoder on arbitrary bytes arriving in arbitrary reads at arbitrary
// times: it never reads outside the bytes, every report is a PC report (a
// character, or 0 and a scan code that is not 0), the bytes it keeps for
// later stay few, and once their time has passed (the Esc delay; in a paste,
// its idle time, after which the paste has ended) it keeps none.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "terminal/terminalkeys.h"

namespace {

const KeyTable& Table() {
  static const KeyTable table = [] {
    KeyTable t;
    // Key strings of the kind terminal descriptions hold, some of them
    // prefixes of the standard forms.
    t.Add("\x1b[25~", {0, 0x54});
    t.Add("\x1b[1;2P", {0, 0x54});
    t.Add("\x1bOM", {13, 0});
    t.Add("\x1b[200", {0, 0x3B});
    t.Add("\x1b\x1b", {0, 0x01});
    return t;
  }();
  return table;
}

}  // namespace

// Each read: a length byte, a time byte (milliseconds since the last read),
// then that many bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string pending;
  PasteState paste;
  std::size_t i = 0;
  int codePage = size > 0 && (data[0] & 1) ? 437 : 862;
  while (i + 2 <= size) {
    std::size_t n = data[i];
    // Mostly around the Esc delay, at times past a paste's idle time.
    int elapsed = data[i + 1] < 224 ? data[i + 1] % 64 : PasteIdleMs + data[i + 1] - 224;
    i += 2;
    if (n > size - i) n = size - i;
    pending.append(reinterpret_cast<const char*>(data + i), n);
    i += n;
    DecodedKeys d = DecodeKeys(pending, elapsed, Table(), codePage, paste);
    if (d.used > pending.size()) std::abort();
    for (const DecodedKey& k : d.keys) {
      if (k.key.ch == 0 && k.key.scan == 0) std::abort();
      // A pasted key is a character or Enter, never Esc, Backspace or a scan code.
      if (k.pasted && (k.key.ch == 0 || k.key.ch == 27 || k.key.ch == 8)) std::abort();
    }
    pending.erase(0, d.used);
    if (pending.size() > 64) std::abort();
    if (elapsed >= PendingLimitMs(paste) && !pending.empty()) std::abort();
    if (elapsed >= PasteIdleMs && paste.inPaste) std::abort();
  }
  return 0;
}
