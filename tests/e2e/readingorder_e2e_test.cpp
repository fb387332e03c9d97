// Hebrew written in reading order in the text form: built by the settings
// tool, it shows right on the editor's screen (the terminal does not reorder,
// so the screen row holds it in screen order).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/tmuxsession.h"
#include "tests/support/testkit.h"

namespace fs = std::filesystem;

namespace {

TEST(ReadingOrderEndToEnd, TheMainMenuShowsTextWrittenInReadingOrder) {
  const ScratchFolder scratch;
  const fs::path& folder = scratch.Path();
  std::ofstream(folder / "settings.json") << R"({
    "menus": {"4": {"title": {"reading": "עורך ההגדרות", "direction": "Right to left"},
                    "items": [{"text": {"reading": "לוחות 1", "direction": "Right to left"}, "page": 1}]}},
    "colours": {"1": {"name": "Normal", "attr": "0x0F"}, "2": {"name": "Frames", "attr": "0x04"},
                "7": {"name": "Bar", "attr": "0x1F"}}
  })";
  const std::string build = ProgramPath("drillsettings") + " build " + (folder / "settings.json").string() + " " +
                            (folder / "HEBREW.FIL").string();
  ASSERT_EQ(std::system(build.c_str()), 0);
  {
    TmuxSession s(folder.string(), ProgramPath("drillset"));
    ASSERT_TRUE(s.WaitForText("University"));
    s.SendKeys({"x"});
    ASSERT_TRUE(s.WaitForText("תורדגהה ךרוע"));
    const std::vector<std::string> lines = s.Lines();
    EXPECT_NE(lines[0].find("תורדגהה ךרוע"), std::string::npos) << lines[0];
    bool item = false;
    for (const std::string& line : lines) item = item || line.find("1 תוחול") != std::string::npos;
    EXPECT_TRUE(item);
  }
}

}  // namespace
