/*
 * Fills a queue of keys and hands them out one per wait, saving the screen each time; the paste
 * number kept from the last key handed out lets the rest of that paste be dropped.
 */
#include "screenlib/scriptconsole.h"

RawKey ScriptConsole::WaitKey() {
  shots.emplace_back();
  SaveScreen(shots.back());
  if (keys.empty()) ScriptEnded();
  ScriptKey k = keys.front();
  keys.pop_front();
  lastPaste_ = k.paste;
  return k.key;
}

void ScriptConsole::DropRestOfPaste() {
  if (lastPaste_ == 0 || keys.empty() || keys.front().paste != lastPaste_) return;
  while (!keys.empty() && keys.front().paste == lastPaste_) keys.pop_front();
  ++bells;
}

ScriptConsole& ScriptConsole::Char(Byte ch) {
  keys.push_back({{ch, 0}});
  return *this;
}

ScriptConsole& ScriptConsole::Paste(std::string_view text) {
  ++pastes_;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // CR LF counts as one break, so "a\r\nb" queues a, 13 and b under one paste number.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    keys.push_back({{c == '\n' || c == '\r' ? Byte{13} : static_cast<Byte>(c), 0}, pastes_});
  }
  return *this;
}

ScriptConsole& ScriptConsole::Text(std::string_view text) {
  for (char c : text) Char(static_cast<Byte>(c));
  return *this;
}

ScriptConsole& ScriptConsole::Scan(Byte scan) {
  keys.push_back({{0, scan}});
  return *this;
}

namespace {
Byte ScanOf(KeyCode key) {
  for (int s = 0x3B; s <= 0x53; ++s)
    if (ExtendedKey(static_cast<Byte>(s)) == key) return static_cast<Byte>(s);
  return 0;
}
}  // namespace

ScriptConsole& ScriptConsole::Key(KeyCode key) {
  // ScanOf gives 0 for a key with no scan code in 0x3B..0x53, and {0, 0} is then queued.
  if (key >= 236) return Scan(ScanOf(key));
  return Char(key);
}
