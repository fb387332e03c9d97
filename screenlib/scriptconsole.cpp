#include "screenlib/scriptconsole.h"

RawKey ScriptConsole::WaitKey() {
  shots.emplace_back();
  SaveScreen(shots.back());
  while (!keys.empty() && keys.front().kind == KeyWait::Kind::Idle) keys.pop_front();
  if (keys.empty()) ScriptEnded();
  ScriptKey k = keys.front();
  keys.pop_front();
  if (k.kind != KeyWait::Kind::Key) RunError(5, "the script ended the run where no end was awaited");
  lastPaste_ = k.paste;
  lastMouse_ = k.mouse;
  return k.key;
}

// Keys go through WaitKey, which tests may override.
KeyWait ScriptConsole::WaitKeyFor(int ms) {
  // An idle pause means nothing to a wait without a limit.
  while (!keys.empty() && keys.front().kind == KeyWait::Kind::Idle && ms < 0) keys.pop_front();
  if (keys.empty() || keys.front().kind == KeyWait::Kind::Key) return {KeyWait::Kind::Key, WaitKey(), 0};
  const ScriptKey step = keys.front();
  keys.pop_front();
  // The end is a wait of its own, with its shot; the wait after a pause takes it.
  if (step.kind == KeyWait::Kind::RunEnds) {
    shots.emplace_back();
    SaveScreen(shots.back());
  }
  return {step.kind, step.key, step.signal};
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

ScriptConsole& ScriptConsole::Idle() {
  keys.push_back({{}, 0, KeyWait::Kind::Idle, 0});
  return *this;
}

ScriptConsole& ScriptConsole::EndRun(int signal) {
  keys.push_back({{}, 0, KeyWait::Kind::RunEnds, signal});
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

ScriptConsole& ScriptConsole::Mouse(const MouseEvent& event) {
  keys.push_back({{0, MouseReportScan}, 0, KeyWait::Kind::Key, 0, event});
  return *this;
}

namespace {
MouseEvent EventAt(MouseEvent::Kind kind, int x, int y) {
  MouseEvent e;
  e.kind = kind;
  e.x = static_cast<std::uint8_t>(x);
  e.y = static_cast<std::uint8_t>(y);
  return e;
}
}  // namespace

ScriptConsole& ScriptConsole::Press(int x, int y) { return Mouse(EventAt(MouseEvent::Kind::Press, x, y)); }
ScriptConsole& ScriptConsole::Drag(int x, int y) { return Mouse(EventAt(MouseEvent::Kind::Drag, x, y)); }
ScriptConsole& ScriptConsole::Release(int x, int y) { return Mouse(EventAt(MouseEvent::Kind::Release, x, y)); }
ScriptConsole& ScriptConsole::Click(int x, int y) { return Press(x, y).Release(x, y); }
ScriptConsole& ScriptConsole::Wheel(bool up, int x, int y) {
  return Mouse(EventAt(up ? MouseEvent::Kind::WheelUp : MouseEvent::Kind::WheelDown, x, y));
}
