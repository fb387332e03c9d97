#include "tools/pictures/renderscreens.h"

#include "drillset/driver.h"
#include "drillset/sections.h"
#include "screenlib/areas.h"
#include "screenlib/helppage.h"
#include "screenlib/libstate.h"
#include "screenlib/menu.h"
#include "screenlib/scriptconsole.h"
#include "screenlib/titlescreen.h"
#include "store/settings.h"
#include "tools/settingsimage.h"
#include "tools/toolerror.h"

namespace {

constexpr int mainMenu = 4;

const char* const pictureWords =
    "say panel N, help N [PAGE], screen title, screen main, screen help N [PAGE] or screen list KIND";

// The program waits for a key after the scripted ones: the picture is taken.
struct PictureTaken {};

class PictureConsole : public ScriptConsole {
 protected:
  [[noreturn]] void ScriptEnded() override { throw PictureTaken{}; }
};

// The console for one picture: installed at the start, gone at the end, the
// library's state back at start-up either way.
struct PictureRun {
  PictureConsole console;
  PictureRun() {
    InitConsole();
    SetConsoleBackend(&console);
  }
  ~PictureRun() {
    SetConsoleBackend(nullptr);
    ResetLibraryState();
  }
  PictureRun(const PictureRun&) = delete;
  PictureRun& operator=(const PictureRun&) = delete;
};

// Runs body until it waits for a key past the queued ones; returns the
// screen it waits on.
template <typename Body>
ScreenCopy ScreenAtWait(PictureConsole& console, Body body) {
  try {
    body();
  } catch (const PictureTaken&) {
    return console.shots.back();
  } catch (const ProgramHalt& halt) {
    Fail("", "the program ends before the screen is shown" + (halt.report.empty() ? "" : " (" + halt.report + ")"));
  }
  Fail("", "the screen ends without waiting for a key, so it is never seen");
}

// drillset from its start: the title (left with a blank), the frame and the
// main menu.
void RunEditor() {
  wideKeyBar = true;
  RunEditorScreens();
}

int HelpScreenPages(const HelpPageDef& page) {
  return (static_cast<int>(page.lines.size()) + HelpLinesPerScreen - 1) / HelpLinesPerScreen;
}

// The help page as F1 shows it, turned to the wanted screen page.
ScreenCopy ShowHelpAt(PictureConsole& console, int number, int page) {
  currentHelpPage = static_cast<std::int16_t>(number);
  console.keys.clear();
  for (int k = 1; k < page; ++k) console.Key(KeyPgDn);
  return ScreenAtWait(console, ShowHelpPage);
}

void CheckHelpScreenPage(int number, int page) {
  const HelpPageDef& help = NamedHelpPage(number);
  // Not the stored count: F1 shows nothing for a page with no lines.
  if (help.lineCount <= 0 || help.lines.empty())
    Fail("", "help page " + std::to_string(number) + " has no lines, so F1 shows nothing for it");
  const int pages = HelpScreenPages(help);
  if (page > pages)
    Fail("", "help page " + std::to_string(number) + " has " + std::to_string(pages) +
                 (pages == 1 ? " screen page" : " screen pages") + ", not " + std::to_string(page));
}

void CheckMainMenu(int item) {
  const MenuDef& menu = *MenuAt(mainMenu);
  if (menu.items.empty()) Fail("", "the main menu (menu 4) has no items, so the settings editor stops at it");
  if (item > static_cast<int>(std::min<size_t>(menu.items.size(), MaxMenuItems)))
    Fail("", "the main menu has no item " + std::to_string(item) + ", so list " + std::to_string(item) +
                 " cannot be opened");
}

}  // namespace

PictureRequest ParsePictureRequest(const std::vector<std::string>& words) {
  using Kind = PictureRequest::Kind;
  PictureRequest request;
  auto numberAt = [&words](size_t i, const char* what, int last) { return ParseEntryNumber(words[i], what, last); };
  const size_t n = words.size();
  const std::string first = n > 0 ? words[0] : "";
  const std::string second = n > 1 ? words[1] : "";
  if (first == "panel" && n == 2) {
    request = {Kind::Panel, numberAt(1, "panel", PanelCount)};
  } else if (first == "help" && (n == 2 || n == 3)) {
    request = {Kind::HelpText, numberAt(1, "help page", HelpPageCount), n == 3 ? numberAt(2, "screen page", 9999) : 1};
  } else if (first == "screen" && second == "title" && n == 2) {
    request.kind = Kind::TitleScreen;
  } else if (first == "screen" && second == "main" && n == 2) {
    request.kind = Kind::MainScreen;
  } else if (first == "screen" && second == "help" && (n == 3 || n == 4)) {
    request = {Kind::HelpScreen, numberAt(2, "help page", HelpPageCount),
               n == 4 ? numberAt(3, "screen page", 9999) : 1};
  } else if (first == "screen" && second == "list" && n == 3) {
    request = {Kind::ListScreen, numberAt(2, "list", ListKindCount)};
  } else {
    std::string said;
    for (const std::string& w : words) said += (said.empty() ? "" : " ") + w;
    Fail("", "unknown picture \"" + said + "\": " + pictureWords);
  }
  return request;
}

CellGrid DrawPicture(const PictureRequest& request, const std::vector<Byte>& settingsFile) {
  using Kind = PictureRequest::Kind;
  ResetLibraryState();
  FileExtras extras;
  ReadSettingsFile(settingsFile, extras);
  PictureRun run;
  PictureConsole& console = run.console;
  switch (request.kind) {
    case Kind::Panel:
      NamedPanel(request.number);
      // The panel as the menu draws it.
      DrawMenuPanel(request.number);
      return CutCells(ScreenCells, MenuPanelText);
    case Kind::HelpText: {
      CheckHelpScreenPage(request.number, request.page);
      // The text rows of the help screen.
      const ScreenCopy shot = ShowHelpAt(console, request.number, request.page);
      return CutCells(shot.data(), HelpText);
    }
    case Kind::TitleScreen: {
      const ScreenCopy shot = ScreenAtWait(console, ShowTitleScreen);
      return CutCells(shot.data(), WholeScreen);
    }
    case Kind::MainScreen:
    case Kind::HelpScreen:
    case Kind::ListScreen: {
      if (request.kind == Kind::HelpScreen) CheckHelpScreenPage(request.number, request.page);
      CheckMainMenu(request.kind == Kind::ListScreen ? request.number : 1);
      console.Char(' ');  // past the title
      if (request.kind == Kind::ListScreen) console.Char(static_cast<Byte>('0' + request.number)).Key(KeyEnter);
      ScreenCopy shot = ScreenAtWait(console, RunEditor);
      // F1 over the main menu, as if its item offered that help page.
      if (request.kind == Kind::HelpScreen) shot = ShowHelpAt(console, request.number, request.page);
      return CutCells(shot.data(), WholeScreen);
    }
  }
  return {};
}
