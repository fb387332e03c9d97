// Undo and redo over a run of steps, checked screen by screen: the script
// queues the steps, then Alt+U once per step and once more (the bell), then
// Alt+E as often and once more. After each undo the screen and the cursor
// must be those before the step it undoes; after each redo those after the
// step it redoes.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "screenlib/keys.h"
#include "tests/support/scriptbackend.h"

struct UndoScript : ScriptBackend {
  std::vector<std::pair<int, int>> cursors;  // at each key wait, as the shots
  std::vector<size_t> before, after;         // each step: the key waits just before and just after it

  RawKey WaitKey() override {
    cursors.emplace_back(CursorX(), CursorY());
    return ScriptBackend::WaitKey();
  }
  // Keys that are no step (they change nothing, or set a mode).
  void Keys(const std::vector<KeyCode>& keys) {
    for (KeyCode k : keys) Key(k);
  }
  // Each group is one step made by its last key; the keys before it only
  // move the cursor.
  void Steps(const std::vector<std::vector<KeyCode>>& groups) {
    for (const std::vector<KeyCode>& g : groups) {
      Keys(g);
      before.push_back(keys.size() - 1);
      after.push_back(keys.size());
    }
  }
  // Each group is one step made by its first key, which opens a screen that
  // reads the others.
  void StepsOpening(const std::vector<std::vector<KeyCode>>& groups) {
    for (const std::vector<KeyCode>& g : groups) {
      before.push_back(keys.size());
      Keys(g);
      after.push_back(keys.size());
    }
  }
  // Alt+U once per step and once more, then Alt+E as often.
  void UndoAllRedoAll() {
    for (size_t i = 0; i <= before.size(); ++i) Scan(ChordUndo);
    for (size_t i = 0; i <= before.size(); ++i) Scan(ChordRedo);
  }
  void UndoAll() {
    for (size_t i = 0; i < before.size(); ++i) Scan(ChordUndo);
  }

  // The screens and cursors after the undos and redos of UndoAllRedoAll
  // (the steps queued first).
  ::testing::AssertionResult Mirrored() const {
    const size_t n = before.size(), end = after.back();
    if (shots.size() < end + 2 * n + 3) return ::testing::AssertionFailure() << "too few key waits";
    auto same = [this](size_t a, size_t b) { return shots[a] == shots[b] && cursors[a] == cursors[b]; };
    for (size_t j = 1; j <= n + 1; ++j)
      if (!same(end + j, before[n - std::min(j, n)]))
        return ::testing::AssertionFailure()
               << "undo " << j << " does not give the screen before step " << n - std::min(j, n) + 1;
    for (size_t j = 1; j <= n + 1; ++j)
      if (!same(end + n + 1 + j, after[std::min(j, n) - 1]))
        return ::testing::AssertionFailure()
               << "redo " << j << " does not give the screen after step " << std::min(j, n);
    return ::testing::AssertionSuccess();
  }
};
