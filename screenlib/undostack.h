// A bounded history of steps for undo and redo. A step holds what undoing it
// puts back; the one who undoes exchanges it with what is there now, so the
// same step then holds what a redo puts back, and so on. The history keeps
// its steps within a byte budget: past it the oldest go.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

// What one history may hold: the settings of a run, the page an editor has
// open and the text of a field each have a history of their own.
constexpr std::size_t UndoBudgetBytes = std::size_t{16} << 20;

template <class Step>
struct UndoStack {
  struct Held {
    Step step;
    std::size_t bytes;
  };
  std::deque<Held> done;     // oldest first: the back is undone first
  std::vector<Held> undone;  // the back is redone first
  std::size_t bytes = 0;     // what the steps of both hold
  std::size_t budget = UndoBudgetBytes;

  // A new change: the undone steps can no longer be redone.
  void Push(Step step, std::size_t size) {
    for (const Held& h : undone) bytes -= h.bytes;
    undone.clear();
    Keep(true, std::move(step), size);
  }
  // The step an undo (or a redo) acts on, taken out; none when there is none.
  std::optional<Step> Take(bool undo) {
    std::optional<Step> step;
    if (undo ? done.empty() : undone.empty()) return step;
    Held& h = undo ? done.back() : undone.back();
    bytes -= h.bytes;
    step.emplace(std::move(h.step));
    if (undo) {
      done.pop_back();
    } else {
      undone.pop_back();
    }
    return step;
  }
  // A step taken for an undo, now holding what a redo puts back, goes to the
  // undone steps; one taken for a redo goes back to the done ones.
  void Return(bool undo, Step step, std::size_t size) { Keep(!undo, std::move(step), size); }

  bool CanUndo() const { return !done.empty(); }
  bool CanRedo() const { return !undone.empty(); }

 private:
  // The newest step always stays, even alone past the budget; the oldest done
  // steps go first, then the undone ones farthest from being redone.
  void Keep(bool asDone, Step step, std::size_t size) {
    bytes += size;
    if (asDone) {
      done.push_back({std::move(step), size});
    } else {
      undone.push_back({std::move(step), size});
    }
    while (bytes > budget && done.size() + undone.size() > 1) {
      if (done.size() > (asDone ? 1u : 0u)) {
        bytes -= done.front().bytes;
        done.pop_front();
      } else {
        bytes -= undone.front().bytes;
        undone.erase(undone.begin());
      }
    }
  }
};
