// The keyboard and prompt editors on any stored keyboards and prompts and any
// keys: whatever the file held (keyboard numbers, counts, lengths, maps) and
// whatever is typed, nothing reads or writes outside the settings or the
// screen, every screen ends, and a prompt count within 0..20 stays within it.
//
// Input: the keyboard section image (916 bytes), the prompts image (2444
// bytes), a byte choosing the editor and its entry, a byte for the current
// keyboard, then keys: a byte for a character, or 0 and a scan code. Once
// the keys run out every wait gets Esc, which ends each screen.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "drillset/keyboardeditor.h"
#include "drillset/prompteditor.h"
#include "screenlib/colours.h"
#include "screenlib/libstate.h"
#include "screenlib/menu.h"
#include "store/backend.h"
#include "store/console.h"
#include "store/settings.h"

namespace {

constexpr std::size_t KeysAfter = KeyboardSetBytes + PromptsBytes + 2;
// Every wait takes at least one byte of keys; past their end, a few Escs
// unwind any screen.
constexpr std::size_t EscsToEnd = 100;

class FuzzKeys : public ConsoleBackend {
 public:
  const std::uint8_t* data = nullptr;
  std::size_t size = 0, next = 0, waits = 0;
  void Present(const Byte*, int, int) override {}
  bool KeyAvailable() override { return next < size; }
  RawKey WaitKey() override {
    if (++waits > size + EscsToEnd) {
      std::fprintf(stderr, "a screen went on waiting for keys after Esc\n");
      std::abort();
    }
    if (next >= size) return {27, 0};
    const Byte b = data[next++];
    if (b != 0) return {b, 0};
    return {0, next < size ? data[next++] : Byte{0x3B}};
  }
  void Bell() override {}
  void Sleep(int) override {}
  void Tone(int) override {}
  void Finish() override {}
};

FuzzKeys keys;

void KeyboardMenu() {
  MenuDef& menu = *MenuAt(5);
  menu.title.Set("Keyboard properties");
  for (const char* text : {"Keys", "Names", "Direction", "Kind", "Labels", "Defaults"}) {
    MenuItem item;
    item.text.Set(text);
    item.page = 1;
    menu.items.push_back(item);
  }
  menu.itemCount = 6;
  menu.itemWidth = 9;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::vector<Byte> images(KeysAfter, 0);
  for (std::size_t i = 0; i < size && i < KeysAfter; ++i) images[i] = data[i];
  ResetLibraryState();
  InitConsole();
  SetConsoleBackend(&keys);
  keys = FuzzKeys{};
  keys.data = data;
  keys.size = size;
  keys.next = KeysAfter < size ? KeysAfter : size;

  DecodeKeyboardSet(images.data());
  DecodePrompts(images.data() + KeyboardSetBytes);
  for (int i = 0; i < ColourCount; ++i)
    colours[static_cast<std::size_t>(i)].attr = defaultColours[static_cast<std::size_t>(i)];
  KeyboardMenu();
  wideKeyBar = true;
  DrawKeyBar();
  const Byte choice = images[KeysAfter - 2];
  currentKeyboard = static_cast<std::int8_t>(images[KeysAfter - 1]);

  const KeyCode handed[] = {KeyEnter, KeyF9, KeyF10, KeyEsc};
  const KeyCode key = handed[choice & 3];
  const int entry = (choice >> 2) % 23 - 1;  // -1..21: outside the lists too
  const std::int16_t countA = prompts.countA, countB = prompts.countB;
  try {
    switch ((choice >> 7) & 1) {
      case 0:
        EditKeyboards(key, entry);
        break;
      default:
        EditPromptList(1 + (entry & 1), key, entry);
        break;
    }
  } catch (const ProgramHalt&) {
  }
  for (const auto& [before, after] : {std::pair{countA, prompts.countA}, std::pair{countB, prompts.countB}}) {
    if (before >= 0 && before <= PromptCount && (after < 0 || after > PromptCount)) {
      std::fprintf(stderr, "a prompt count left 0..20: %d became %d\n", before, after);
      std::abort();
    }
  }
  SetConsoleBackend(nullptr);
  return 0;
}
