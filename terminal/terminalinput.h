// Input of the terminal backend: reads the terminal's bytes without blocking
// longer than asked and hands them, with the time they have waited, to the
// key decoder.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "terminal/terminalkeys.h"

class TerminalInput {
 public:
  // Reads standard input; wakeFd, when readable, ends a wait early (signals).
  TerminalInput(int codePage, int wakeFd);

  enum class Result { Keys, Woken, Nothing };
  // Waits for keys (or for wakeFd) when wait is set; otherwise takes only
  // what is there already. Ends the program with run-time error 5 when the
  // terminal is gone.
  Result Read(bool wait);
  std::deque<DecodedKey>& Keys() { return keys_; }
  // Drops the pasted keys at the front of Keys() and, while their paste goes
  // on, those that arrive for it.
  void DropPaste();
  // Whether a key was dropped so since the last call (once per DropPaste).
  bool TakeDropped();

 private:
  long ElapsedMs() const;
  // Decodes the pending bytes, the last of which arrived elapsed ms ago.
  void Decode(long elapsed);

  // Built at the first read from the terminal description: a program that
  // reads no key never pays for it.
  void BuildTable();
  std::optional<KeyTable> table_;
  std::vector<DecodedKey> decoded_;  // kept from read to read
  int suspendChar_ = -1;
  bool droppingPaste_ = false;
  bool dropped_ = false, droppedTold_ = false;
  int codePage_;
  int wakeFd_;
  std::string pending_;  // bytes of a sequence not yet complete
  PasteState paste_;
  long lastArrival_ = 0;
  std::deque<DecodedKey> keys_;
  int failedReads_ = 0;
};
