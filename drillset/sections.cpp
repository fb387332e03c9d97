/*
 * Reads the names of the six settings sections through one numbering from 1, so that a list can
 * step over free slots without knowing which records lie behind it.
 */
#include "drillset/sections.h"

#include <algorithm>

std::string EntryText(ListKind kind, int n) {
  if (n < 1 || n > Section(kind).capacity) return {};
  const size_t i = static_cast<size_t>(n - 1);
  switch (kind) {
    case ListKind::Panels:
      return panels[i].name.Text();
    case ListKind::HelpPages:
      return helpPages[i].name.Text();
    case ListKind::Keyboards:
      return keyboardSet.keyboards[i].name.Text();
    case ListKind::PromptsA:
      return prompts.pairs[i].lineA.Text();
    case ListKind::PromptsB:
      return prompts.pairs[i].lineB.Text();
    case ListKind::Colours:
      return colours[i].name.Text();
  }
  return {};
}

void EntryName(ListKind kind, int& n, std::string& caption) {
  if (n > Section(kind).capacity) {
    n = 0;
    return;
  }
  caption = n >= 1 ? EntryText(kind, n).substr(0, 80) : std::string();
}

int NextEntry(ListKind kind, int n) {
  for (;;) {
    // Past the last entry EntryName turns n into 0, which ends the loop.
    ++n;
    std::string text;
    EntryName(kind, n, text);
    if (n == 0 || !text.empty()) return n;
  }
}

int PrevEntry(ListKind kind, int n) {
  // An n far past the end starts at the last entry: with a capacity of 20, n = 99 gives min(99,
  // 21) - 1 = 20.
  for (int m = std::min(n, Section(kind).capacity + 1) - 1; m >= 1; --m) {
    std::string text;
    EntryName(kind, m, text);
    if (!text.empty()) return m;
  }
  return 0;
}
