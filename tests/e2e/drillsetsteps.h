// The steps through drillset's screens that its end-to-end tests share,
// checked with ASSERT_TRUE/EXPECT_TRUE at the caller.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/tmuxsession.h"

// From the title screen, with a key, to the main menu.
inline ::testing::AssertionResult PassTitle(TmuxSession& s) {
  if (!s.WaitForText(" Press any key to continue")) return ::testing::AssertionFailure() << "no title screen";
  s.SendKeys({"x"});
  if (!s.WaitForText("or a # to select.")) return ::testing::AssertionFailure() << "no main menu after the title";
  return ::testing::AssertionSuccess();
}

// Esc on the main menu: the program ends with status 0.
inline ::testing::AssertionResult QuitFromMenu(TmuxSession& s) {
  s.SendKeys({"Escape"});
  int status = -1;
  if (!s.WaitForExit(status)) return ::testing::AssertionFailure() << "the program did not end";
  if (status != 0) return ::testing::AssertionFailure() << "exit status " << status;
  return ::testing::AssertionSuccess();
}

// From the title screen to the list that main-menu choice `choice` opens.
inline ::testing::AssertionResult OpenList(TmuxSession& s, int choice) {
  if (::testing::AssertionResult title = PassTitle(s); !title) return title;
  s.SendKeys({std::to_string(choice), "Enter"});
  if (!s.WaitForText("[RETURN] to edit.")) return ::testing::AssertionFailure() << "no list for choice " << choice;
  return ::testing::AssertionSuccess();
}

// Esc from a list back to the main menu, and Esc there ends the program.
inline ::testing::AssertionResult QuitFromList(TmuxSession& s) {
  s.SendKeys({"Escape"});
  if (!s.WaitForText("or a # to select.")) return ::testing::AssertionFailure() << "no main menu after the list";
  return QuitFromMenu(s);
}
