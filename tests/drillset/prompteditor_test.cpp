/*
 * Calls EditPromptList with queued keys and checks the stored lines, the counts and the screen.
 * Enter, passed as 13, edits line n, F10 adds a line after the last one in use, and F9 deletes
 * line n after a y or Y. Lists A and B share the pairs but have separate counts, so several tests
 * also check that the other list is unchanged. Keys must be queued before Run, which checks that
 * they were used up and the screen was restored.
 */
#include "drillset/prompteditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screenlib/areas.h"
#include "screenlib/colours.h"
#include "screenlib/menu.h"
#include "store/settings.h"
#include "tests/drillset/editortest.h"
#include "tests/support/testkit.h"

namespace {

class PromptEditorTest : public EditorTest {
 protected:
  void SetUp() override { SetUpEditor("Prompt"); }
  // Lists A and B with count lines each: "A1", "A2" ... and "B1", "B2" ...
  static void Fill(int countA, int countB) {
    prompts.countA = static_cast<std::int16_t>(countA);
    prompts.countB = static_cast<std::int16_t>(countB);
    // All 20 pairs are written, those past a count as empty, so no text from an earlier fill
    // remains.
    for (int i = 1; i <= 20; ++i) {
      prompts.pairs[static_cast<std::size_t>(i - 1)].lineA.Set(i <= countA ? "A" + std::to_string(i) : "");
      prompts.pairs[static_cast<std::size_t>(i - 1)].lineB.Set(i <= countB ? "B" + std::to_string(i) : "");
    }
  }
  static std::vector<std::string> Lines(int list) {
    std::vector<std::string> v;
    // Goes over all pairs, not just those within the count, so text left behind past the end shows
    // up too.
    for (const PromptPair& p : prompts.pairs) v.push_back(list == 1 ? p.lineA.Text() : p.lineB.Text());
    return v;
  }
  void Run(int list, KeyCode key, int n) {
    const ScreenCopy before = ScreenNow();
    EditPromptList(list, key, n);
    EXPECT_TRUE(script.keys.empty()) << "the editor ended before its keys";
    EXPECT_EQ(ScreenNow(), before) << "the screen is put back";
  }
};

TEST_F(PromptEditorTest, EnterEditsTheLineOnThePromptRow) {
  Fill(3, 3);
  // Right steps over the A and x replaces the 2: the field opens on its first character and typing
  // overwrites.
  script.Key(KeyRight).Text("x").Key(13);
  Run(1, 13, 2);
  EXPECT_EQ(prompts.pairs[1].lineA.Text(), "Ax");
  EXPECT_EQ(prompts.pairs[1].lineB.Text(), "B2");
  const ScreenCopy& field = script.shots[0];
  EXPECT_EQ(Picture(field, PromptLine), "\n Prompt line : A2\n");
  EXPECT_EQ(ShotAttr(field, 3, PromptRow), 0x14);
  // The field starts at column 17, after the label, and is 60 cells wide, so 76 is its last cell
  // and 77 lies outside.
  EXPECT_EQ(ShotAttr(field, 17, PromptRow), 0x15);
  EXPECT_EQ(ShotAttr(field, 76, PromptRow), 0x15);
  EXPECT_EQ(ShotAttr(field, 77, PromptRow), 0x14);
  // The list's F9 and F10 labels are blank while the line is edited; F2 and F3 offer the keyboards.
  EXPECT_EQ(ShotRow(field, 23, 58, 70), std::string(6, ' ') + "\xB3" + std::string(6, ' '));
  // The literal is split because C is a hex digit and would be read into the \xB3 escape.
  EXPECT_EQ(ShotRow(field, 23, 9, 21),
            " Help \xB3"
            "Change");
}

// Three lines pasted into the prompt line: the first becomes the line, the
// others are dropped with one bell, and nothing of them reaches the list
// screen (whose next Enter would open another line and overwrite it).
TEST_F(PromptEditorTest, AMultiLinePasteEditsOneLine) {
  Fill(3, 0);
  script.Key(KeyDel).Key(KeyDel).Paste("one\ntwo\nthree\n");
  Run(1, 13, 2);
  EXPECT_EQ(prompts.pairs[1].lineA.Text(), "one");
  EXPECT_EQ(prompts.pairs[0].lineA.Text(), "A1");
  EXPECT_EQ(prompts.pairs[2].lineA.Text(), "A3");
  EXPECT_EQ(script.bells, 1);
}

TEST_F(PromptEditorTest, AnEmptiedLineAsksAgainOnEnterAndStaysEmptyOnEsc) {
  Fill(2, 0);
  script.Key(KeyDel).Key(KeyDel).Key(13).Text("new").Key(13);
  Run(1, 13, 1);
  EXPECT_EQ(prompts.pairs[0].lineA.Text(), "new");
  script.Key(KeyDel).Key(KeyDel).Key(KeyDel).Key(27);
  Run(1, 13, 1);
  EXPECT_EQ(prompts.pairs[0].lineA.Text(), "");
  // An emptied line still counts as a line, so the count stays at 2.
  EXPECT_EQ(prompts.countA, 2);
}

TEST_F(PromptEditorTest, AddingAt19OpensLine20AndThenTheListIsFull) {
  Fill(19, 4);
  script.Text("last").Key(13);
  Run(1, KeyF10, 0);
  EXPECT_EQ(prompts.countA, 20);
  EXPECT_EQ(prompts.pairs[19].lineA.Text(), "last");
  EXPECT_EQ(prompts.countB, 4);

  // The x only answers the message; with the list full, no field opens for it.
  script.Char('x');
  const std::vector<std::string> before = Lines(1);
  Run(1, KeyF10, 0);
  // 21 blanks, 34 characters and 23 blanks cover all 78 columns from 2 to 79.
  EXPECT_EQ(ShotRow(script.shots.back(), PromptRow, 2, 79),
            std::string(21, ' ') + "Too many prompts entered. Max = 20" + std::string(23, ' '));
  EXPECT_EQ(script.bells, 1);
  EXPECT_EQ(prompts.countA, 20);
  EXPECT_EQ(Lines(1), before);
}

TEST_F(PromptEditorTest, AnAddLeftEmptyAddsNothing) {
  Fill(2, 2);
  script.Key(27);
  Run(2, KeyF10, 0);
  EXPECT_EQ(prompts.countB, 2);
  script.Key(13).Text("third").Key(13);  // Enter on the empty line asks again
  Run(2, KeyF10, 0);
  EXPECT_EQ(prompts.countB, 3);
  EXPECT_EQ(prompts.pairs[2].lineB.Text(), "third");
  EXPECT_EQ(prompts.pairs[2].lineA.Text(), "");
}

TEST_F(PromptEditorTest, DeletingLine3Of5MovesTheRestUpInThatListOnly) {
  Fill(5, 5);
  script.Char('y').Key(13);
  Run(1, KeyF9, 3);
  EXPECT_EQ(Picture(script.shots[0], PromptLine), "\n Are you sure you want to delete this prompt (Y/N) :\n");
  EXPECT_EQ(ShotAttr(script.shots[0], 3, PromptRow), 0x1A);
  EXPECT_EQ(script.bells, 1);
  std::vector<std::string> expected(20);
  expected[0] = "A1";
  expected[1] = "A2";
  expected[2] = "A4";
  expected[3] = "A5";
  EXPECT_EQ(Lines(1), expected);
  EXPECT_EQ(prompts.countA, 4);
  EXPECT_EQ(prompts.pairs[2].lineB.Text(), "B3");
  EXPECT_EQ(prompts.countB, 5);
}

struct AnswerCase {
  const char* name;
  std::vector<KeyCode> keys;
  bool deletes;
};

class PromptDeleteAnswer : public PromptEditorTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(PromptDeleteAnswer, OnlyAYDeletes) {
  Fill(3, 3);
  for (KeyCode k : GetParam().keys) script.Key(k);
  Run(2, KeyF9, 1);
  EXPECT_EQ(prompts.pairs[0].lineB.Text(), GetParam().deletes ? "B2" : "B1");
  EXPECT_EQ(prompts.countB, GetParam().deletes ? 2 : 3);
}

// Esc ends the question with the answer typed so far: after Y it still deletes, on an empty answer
// it does not.
INSTANTIATE_TEST_SUITE_P(Cases, PromptDeleteAnswer,
                         ::testing::Values(AnswerCase{"SmallY", {'y', 13}, true},
                                           AnswerCase{"CapitalY", {'Y', 13}, true}, AnswerCase{"N", {'N', 13}, false},
                                           AnswerCase{"EscOnTheEmptyAnswer", {27}, false},
                                           AnswerCase{"EscAfterY", {'Y', 27}, true}),
                         NamedCase{});

// Counts from the file outside 0..20 are used as the nearest limit, and the
// stored word changes only when a line is added or deleted.
TEST_F(PromptEditorTest, CountsOutsideTheLimitsAreClamped) {
  Fill(20, 0);
  // 31000 is taken as 20, so the add is refused and the stored word left alone; the delete then
  // stores 20 - 1 = 19.
  prompts.countA = 31000;
  script.Char('x');
  Run(1, KeyF10, 0);  // full
  EXPECT_EQ(prompts.countA, 31000);
  script.Char('y').Key(13);
  Run(1, KeyF9, 20);
  EXPECT_EQ(prompts.countA, 19);
  EXPECT_EQ(prompts.pairs[19].lineA.Text(), "");

  // -7 is taken as 0, so the added line becomes the first and the count 1.
  prompts.countB = -7;
  script.Text("one").Key(13);
  Run(2, KeyF10, 0);
  EXPECT_EQ(prompts.countB, 1);
  EXPECT_EQ(prompts.pairs[0].lineB.Text(), "one");
}

TEST_F(PromptEditorTest, DeleteActsOnlyOnALineInUse) {
  Fill(3, 0);
  prompts.pairs[5].lineA.Set("stray");  // shown by the list, but beyond the count
  // With three lines in use, 4 is the first number past them, 6 is the stray line and 21 is past
  // the pairs. No keys are queued, so a question would find nothing to read.
  for (int n : {0, 4, 6, 21, -1}) Run(1, KeyF9, n);
  EXPECT_TRUE(script.shots.empty());
  EXPECT_EQ(prompts.countA, 3);
  EXPECT_EQ(prompts.pairs[5].lineA.Text(), "stray");
  // Other keys do nothing either.
  for (KeyCode k : {KeyF8, KeyEsc}) Run(1, k, 1);
  Run(3, 13, 1);  // no such list
  EXPECT_TRUE(script.shots.empty());
}

}  // namespace
