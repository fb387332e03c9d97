#include "screenlib/scriptconsole.h"

RawKey ScriptConsole::WaitKey() {
  shots.emplace_back();
  SaveScreen(shots.back());
  if (keys.empty()) ScriptEnded();
  RawKey k = keys.front();
  keys.pop_front();
  return k;
}

ScriptConsole& ScriptConsole::Char(Byte ch) {
  keys.push_back({ch, 0});
  return *this;
}

ScriptConsole& ScriptConsole::Text(std::string_view text) {
  for (char c : text) Char(static_cast<Byte>(c));
  return *this;
}

ScriptConsole& ScriptConsole::Scan(Byte scan) {
  keys.push_back({0, scan});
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
  if (key >= 236) return Scan(ScanOf(key));
  return Char(key);
}
