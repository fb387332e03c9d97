// Input of the terminal backend: reads the terminal's bytes without blocking
// longer than asked and hands them, with the time they have waited, to the
// key decoder.
#pragma once

#include <deque>
#include <string>

#include "screenlib/terminalkeys.h"

class TerminalInput {
 public:
  // Reads standard input; wakeFd, when readable, ends a wait early (signals).
  TerminalInput(int codePage, int wakeFd);

  enum class Result { Keys, Woken, Nothing, Gone };
  // Waits for keys (or for wakeFd) when wait is set, at most waitMs when that
  // is 0 or more; otherwise takes only what is there already. Gone: the
  // terminal no longer answers (end of input, or a read error, for good).
  Result Read(bool wait, int waitMs = -1);
  std::deque<DecodedKey>& Keys() { return keys_; }

 private:
  long ElapsedMs() const;

  KeyTable table_;
  int codePage_;
  int wakeFd_;
  std::string pending_;  // bytes of a sequence not yet complete
  PasteState paste_;
  long lastArrival_ = 0;
  std::deque<DecodedKey> keys_;
  int failedReads_ = 0;
};
