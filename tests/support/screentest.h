// The fixture for in-process screen tests: a fresh console on a script
// backend with the settings cleared.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/scriptbackend.h"

class ScreenTest : public ::testing::Test {
 protected:
  ScriptBackend script;
  void SetUp() override;
  void TearDown() override;
};
