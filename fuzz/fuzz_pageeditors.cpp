// The panel and help page editors on any stored lines and any keys: whatever
// the lines hold (too long, too short, unterminated, more of them than the
// box has rows, a count that disagrees) and whatever is typed, no cell
// outside the screen and no line outside its list is touched (the sanitizers
// catch a step outside). An editor left without a change leaves its record
// as it was; one left after a change leaves the text back in its list with
// the count matching it, and a panel keeps its lines past the 12 rows. The
// keys are one long session: when the editor is left while keys remain, it
// is opened again on what it left, so an input of thousands of keys edits
// the same text through many openings. Mouse events (clicks, drags, the
// wheel) and the block keys (marking, copy, cut, paste) come among the keys.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "drillset/cellblock.h"
#include "drillset/helpeditor.h"
#include "drillset/paneleditor.h"
#include "screenlib/colours.h"
#include "screenlib/keys.h"
#include "store/backend.h"
#include "store/console.h"
#include "store/settings.h"

namespace {

// Keys from the input; once they are used up, Esc until the editor has left.
class FuzzBackend : public ConsoleBackend {
 public:
  const std::uint8_t* keys = nullptr;
  size_t count = 0, next = 0;
  int waits = 0;
  MouseEvent mouse;

  void Present(const Byte*, int, int) override {}
  bool KeyAvailable() override { return false; }
  RawKey WaitKey() override {
    if (++waits > 100000) std::abort();  // an editor that never leaves
    if (next >= count) return {27, 0};
    const Byte b = keys[next++];
    // A 0 and three bytes: a mouse event (its kind and button, its cell).
    if (b == 0 && next + 3 <= count) {
      mouse = MouseEvent{};
      mouse.kind = static_cast<MouseEvent::Kind>(1 + keys[next] % 5);
      mouse.button = static_cast<std::uint8_t>(keys[next] / 5 % 3);
      mouse.x = static_cast<std::uint8_t>(1 + keys[next + 1] % ScreenColumns);
      mouse.y = static_cast<std::uint8_t>(1 + keys[next + 2] % ScreenRows);
      next += 3;
      return {0, MouseReportScan};
    }
    // The top of the byte range stands for the keys without a character, the
    // two bytes below it for Alt+U and Alt+E, the undo and the redo, and the
    // seven below those for the block keys.
    if (b >= 0xE7) return {0, static_cast<Byte>(0x3B + (b - 0xE7))};
    if (b == 0xE5 || b == 0xE6) return {0, b == 0xE5 ? ChordUndo : ChordRedo};
    static constexpr Byte blockKeys[] = {ScanShiftUp, ScanShiftDown, ScanShiftLeft, ScanShiftRight,
                                         ChordCopy,   ChordCut,      ChordPaste};
    if (b >= 0xDE) return {0, blockKeys[b - 0xDE]};
    return {b, 0};
  }
  MouseEvent LastMouse() override { return mouse; }
  void Bell() override {}
  void Sleep(int) override {}
  void Tone(int) override {}
  void Finish() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const bool help = data[0] & 1;
  const int lineCount = data[1];
  size_t at = 2;
  InitConsole();
  ClearSettings();
  CopiedBlock() = CellBlock{};  // each input from the start of a run
  for (int i = 0; i < ColourCount; ++i) colours[static_cast<size_t>(i)].attr = defaultColours[static_cast<size_t>(i)];
  for (int k = 0; k < 2; ++k) {
    KeyboardDef& kb = keyboardSet.keyboards[static_cast<size_t>(k)];
    kb.name.Set(k == 0 ? "Left to right" : "Right to left");
    kb.shortName.Set(k == 0 ? "Left" : "Right");
    kb.kind = static_cast<std::int16_t>(k + 1);
    kb.leftToRight = k == 0 ? 1 : 0;
    for (int c = 0; c < 128; ++c) kb.charMap[static_cast<size_t>(c)] = static_cast<Byte>(c);
  }
  currentKeyboard = 1;
  std::vector<PackedLine> lines;
  // Lines: a length byte and that many bytes, as long as the input lasts.
  while (at < size && lines.size() < 64 && data[at] != 0xFF) {
    const size_t n = std::min<size_t>(data[at], size - at - 1);
    lines.emplace_back(reinterpret_cast<const char*>(data + at + 1), n);
    at += 1 + n;
  }
  if (at < size) ++at;
  FuzzBackend backend;
  backend.keys = data + at;
  backend.count = size - at;
  SetConsoleBackend(&backend);
  // Each opening is judged against the record as it opened: its lines and
  // their count are either as they were (also when only the background
  // changed) or stored anew, the count matching them.
  auto check = [](const LineList& linesBefore, std::int16_t countBefore, const LineList& lines, std::int16_t count) {
    const bool untouched = lines == linesBefore && count == countBefore;
    if (!untouched && count != static_cast<int>(lines.size())) std::abort();
  };
  if (help) {
    HelpPageDef& page = helpPages[0];
    page.name.Set("Fuzz");
    page.background = data[0];
    page.lines = lines;
    page.lineCount = static_cast<std::int16_t>(lineCount);
    do {
      const LineList before = page.lines;
      const std::int16_t count = page.lineCount;
      EditHelpPage(1);
      check(before, count, page.lines, page.lineCount);
    } while (backend.next < backend.count);
  } else {
    PanelDef& panel = panels[0];
    panel.name.Set("Fuzz");
    panel.background = data[0];
    panel.lines = lines;
    panel.lineCount = static_cast<std::int16_t>(lineCount);
    do {
      const LineList before = panel.lines;
      const std::int16_t count = panel.lineCount;
      EditPanel(1);
      check(before, count, panel.lines, panel.lineCount);
      if (panel.lines != before) {
        // Edited: at least the first row, and past the 12 rows the same lines.
        if (panel.lines.empty()) std::abort();
        if (before.size() > 12 && (panel.lines.size() != before.size() ||
                                   !std::equal(before.begin() + 12, before.end(), panel.lines.begin() + 12)))
          std::abort();
        if (before.size() <= 12 && panel.lines.size() > 12) std::abort();
      }
    } while (backend.next < backend.count);
  }
  SetConsoleBackend(nullptr);
  return 0;
}
