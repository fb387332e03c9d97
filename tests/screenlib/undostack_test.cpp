#include "screenlib/undostack.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The history of a value: a step holds the value it puts back, exchanged
// with the present one, as its users do.
struct Value {
  UndoStack<std::string> history;
  std::string now;

  void Change(const std::string& next, std::size_t bytes = 1) {
    history.Push(now, bytes);
    now = next;
  }
  bool Step(bool undo) {
    std::optional<std::string> step = history.Take(undo);
    if (!step) return false;
    std::swap(now, *step);
    history.Return(undo, std::move(*step), 1);
    return true;
  }
};

TEST(UndoStack, UndoAndRedoWalkTheChangesBackAndForth) {
  Value v;
  EXPECT_FALSE(v.Step(true));
  EXPECT_FALSE(v.Step(false));
  v.Change("a");
  v.Change("ab");
  v.Change("abc");
  ASSERT_TRUE(v.Step(true));
  EXPECT_EQ(v.now, "ab");
  ASSERT_TRUE(v.Step(true));
  ASSERT_TRUE(v.Step(true));
  EXPECT_EQ(v.now, "");
  EXPECT_FALSE(v.Step(true));  // back where it started
  EXPECT_FALSE(v.history.CanUndo());
  ASSERT_TRUE(v.Step(false));
  ASSERT_TRUE(v.Step(false));
  EXPECT_EQ(v.now, "ab");
  ASSERT_TRUE(v.Step(false));
  EXPECT_EQ(v.now, "abc");
  EXPECT_FALSE(v.Step(false));
  EXPECT_EQ(v.history.bytes, 3u);
}

TEST(UndoStack, ANewChangeEndsTheRedos) {
  Value v;
  v.Change("a");
  v.Change("ab");
  ASSERT_TRUE(v.Step(true));
  v.Change("ax");
  EXPECT_FALSE(v.history.CanRedo());
  EXPECT_FALSE(v.Step(false));
  EXPECT_EQ(v.history.bytes, 2u);  // the undone step's bytes went with it
  ASSERT_TRUE(v.Step(true));
  EXPECT_EQ(v.now, "a");
}

TEST(UndoStack, TheOldestStepsGoPastTheBudgetAndTheNewestAlwaysStays) {
  Value v;
  v.history.budget = 10;
  for (int i = 1; i <= 5; ++i) v.Change(std::to_string(i), 4);
  EXPECT_LE(v.history.bytes, 10u);
  EXPECT_EQ(v.history.done.size(), 2u);
  ASSERT_TRUE(v.Step(true));
  ASSERT_TRUE(v.Step(true));
  EXPECT_EQ(v.now, "3");
  EXPECT_FALSE(v.Step(true));  // not back at the start: the older steps are gone

  Value big;
  big.history.budget = 10;
  big.Change("huge", 100);
  EXPECT_EQ(big.history.done.size(), 1u);
  big.Change("huger", 100);
  EXPECT_EQ(big.history.done.size(), 1u);
  ASSERT_TRUE(big.Step(true));
  EXPECT_EQ(big.now, "huge");
}

}  // namespace
