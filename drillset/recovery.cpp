/*
 * Decides when the recovery file is written, left alone or removed. OfferRecovery runs first,
 * after the settings are loaded: it takes the image that counts as unedited, deals with a file
 * from an earlier run and then sets the idle and run-end routines. From then on both routines go
 * through KeepRecovery, which builds a full settings image with the pending edits in it and
 * compares it with the unedited one and the last one written. The state in kept tells these
 * functions whose file is on the disk.
 */
#include "drillset/recovery.h"

#include <sys/stat.h>
#include <time.h>

#include <cerrno>
#include <string>
#include <vector>

#include "drillset/pendingedit.h"
#include "screenlib/areas.h"
#include "screenlib/choice.h"
#include "screenlib/colours.h"
#include "screenlib/screenguard.h"
#include "store/console.h"
#include "store/files/filelayer.h"
#include "store/settings.h"
#include "store/settingsfile.h"

namespace {

constexpr int RecoveryChoices = 11;  // Continue, Discard, Later

// While the state is Offered, KeepRecovery returns at once. Continue turns it into Written,
// because the file then belongs to this run, and Discard turns it into Nothing once the file is
// gone.
enum class Kept {
  Nothing,  // no recovery file of this run
  Offered,  // one of an earlier run, not answered yet: never written over
  Written   // the file holds `written`
};
Kept kept = Kept::Nothing;
std::vector<Byte> written;
// What a save of the settings as loaded gives: not always the bytes loaded (a
// file whose lines lie otherwise is rewritten once), and not an edit.
std::vector<Byte> unedited;

std::string RecoveryName() { return RecoveryNameOf(LoadedSettings().name); }

// The settings records that a save writes, put back as they were when it ends.
struct SavedRecords {
  std::array<ColourEntry, ColourCount> c = colours;
  KeyboardSet k = keyboardSet;
  PromptLists p = prompts;
  std::array<PanelDef, PanelCount> pa = panels;
  std::array<HelpPageDef, HelpPageCount> h = helpPages;
  // Being a destructor, this also runs when building the image throws, so a failed attempt does
  // not leave half-stored edits in the records.
  ~SavedRecords() {
    colours = c;
    keyboardSet = k;
    prompts = p;
    panels = pa;
    helpPages = h;
  }
};

std::vector<Byte> ImageWithPendingEdits() {
  // The returned image is made before records is destroyed, so the image holds the pending edits
  // while the records go back to what the editors expect.
  const SavedRecords records;
  StorePendingEdits();
  return SaveSettingsToImage().bytes;
}

std::string Reason(const FileError& e) { return FileErrorText(e); }

std::string Without(const std::string& report, const std::string& prefix) {
  return report.compare(0, prefix.size(), prefix) == 0 ? report.substr(prefix.size()) : report;
}

void IdleKeep() {
  // Nothing stops the editing: the next pause or the end tries again.
  try {
    KeepRecovery();
  } catch (const FileError&) {
  } catch (const ProgramHalt&) {
  }
}

std::string KeepAtTheEnd(int) {
  const std::string name = RecoveryName();
  // Tested before KeepRecovery is called: that would return without a word for an offered file,
  // and the text at the end would say that nothing was left unsaved.
  if (kept == Kept::Offered) return "the edits kept in " + name + " stay there for the next start";
  try {
    KeepRecovery();
  } catch (const FileError& e) {
    return "the unsaved edits could not be kept in " + name + ": " + Reason(e);
  } catch (const ProgramHalt& h) {
    return "the unsaved edits could not be kept in " + name + ": " + h.report;
  }
  if (kept == Kept::Written)
    return "the unsaved edits were kept in " + name + "; start drillset again to continue them";
  return "nothing was left unsaved";
}

void StartKeeping() {
  SetKeyWaitIdle(RecoveryIdleMs, IdleKeep);
  SetRunEndRoutine(KeepAtTheEnd);
}

std::string TimeText(const struct timespec& t) {
  struct tm local {};
  const time_t seconds = t.tv_sec;
  char text[32] = "";
  // If the time cannot be converted, the text stays empty.
  if (localtime_r(&seconds, &local)) strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// Seconds decide and nanoseconds break a tie, so two changes within the same second are still put
// in order. Equal times give false both ways.
bool Before(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// The order must match the options in RecoveryChoices, because the number chosen is cast to this
// type: 0 is Continue, 1 Discard, 2 Later.
enum class Answer { Continue, Discard, Later };

Answer AskAboutRecovery(const std::string& name, const struct stat& recovery, const struct stat& settings) {
  const ScreenGuard guard;
  const Area box = RecoveryBox;
  const int x = box.x + 3;
  const std::string settingsName = LoadedSettings().name;
  SetColour(Colour::Text);
  ClearArea(box.x, box.y, box.w, box.h);
  DoubleBox(box.x, box.y, box.w, box.h);
  SetColour(Colour::Title);
  MoveCursor(x, box.y);
  PutText(" Unsaved edits ");
  auto line = [x, &box](int row, int colour, const std::string& text) {
    SetColour(colour);
    MoveCursor(x, box.y + row);
    PutGlyphs(text);
  };
  line(2, Colour::Text, "An earlier run of drillset ended before its edits were saved.");
  line(3, Colour::Text, "They were kept in " + name + " (" + TimeText(recovery.st_mtim) + ").");
  // Warns only when the settings file is strictly newer; with equal times rows 4 and 5 stay blank.
  if (Before(recovery.st_mtim, settings.st_mtim)) {
    line(4, Colour::Warning, settingsName + " has changed since (" + TimeText(settings.st_mtim) + "):");
    line(5, Colour::Warning, "continuing puts those edits over its later changes.");
  }
  line(7, Colour::Text, "Continue : go on with those edits; Esc in the main menu saves them.");
  line(8, Colour::Text, "Discard  : remove them; " + settingsName + " stays as it is.");
  line(9, Colour::Text, "Later    : end now, leaving both files as they are.");
  line(11, Colour::Text, "What now :");
  int answer = 0;
  KeyCode key = 0;
  ChooseOption(RecoveryChoices, x + 10, box.y + 11, 0, 0, answer, key, KeySet{KeyEnter, KeyEsc});
  // Esc is looked at before the answer, so it means Later whichever option was selected.
  if (key == KeyEsc) return Answer::Later;
  return static_cast<Answer>(answer);
}

[[noreturn]] void RemoveFailed(const std::string& what, const FileError& e) {
  RunError(DosErrorFromErrno(e.err, true), what + RecoveryName() + " could not be removed (" + Reason(e) +
                                               "): remove it by hand, or the next start offers its edits again");
}

}  // namespace

std::string RecoveryNameOf(const std::string& settingsName) { return settingsName + ".recover"; }

void KeepRecovery() {
  if (kept == Kept::Offered) return;
  const std::vector<Byte> image = ImageWithPendingEdits();
  const std::string name = RecoveryName();
  if (image == unedited) {
    // Back to the file as loaded: nothing is unsaved.
    if (kept == Kept::Written) RemoveFile(name);
    // Reached only when the removal did not throw. Otherwise the state stays Written and the next
    // call tries to remove the file again.
    kept = Kept::Nothing;
    return;
  }
  if (kept == Kept::Written && image == written) return;
  CreateWholeFile(name, image, LoadedSettingsFile().handle.Fd());
  // Set only after the whole file was written: if CreateWholeFile throws, kept and written still
  // describe the earlier state, and the next call sees the difference and tries again.
  kept = Kept::Written;
  written = image;
}

void ForgetRecovery() {
  // Only a file that belongs to this run is removed; one still Offered stays on the disk.
  if (kept == Kept::Written) {
    try {
      RemoveFile(RecoveryName());
    } catch (const FileError& e) {
      RemoveFailed("the settings were saved, but ", e);
    }
  }
  kept = Kept::Nothing;
  written.clear();
}

void OfferRecovery() {
  kept = Kept::Nothing;
  written.clear();
  {
    // Building the image also sets line positions and counts in the panel and help page records.
    // The inner block puts them back before anything else happens.
    const SavedRecords records;
    unedited = SaveSettingsToImage().bytes;
  }
  const std::string name = RecoveryName();
  BlockFile recovered;
  recovered.name = name;
  OpenedFile opened;
  try {
    recovered.bytes = ReadWholeFile(name, {FileAccess::Read, LargestSettingsFile, true}, &opened);
  } catch (const FileError& e) {
    // Only a file missing when it is opened means that there is nothing to offer. An error with a
    // step named, or with another code, ends the run instead of passing over edits that may be
    // there.
    if (e.kind == FileError::Kind::System && e.err == ENOENT && e.step.empty()) {
      StartKeeping();
      return;
    }
    RunError(e.kind == FileError::Kind::System ? DosOpenErrorFromErrno(e.err) : 5,
             name + " holds edits an earlier run kept, but it cannot be read: " + Reason(e) + "; it was left as it is");
  }
  // Checked as any settings file is; the records stay the loaded file's for
  // the question (its colours).
  try {
    const SavedRecords records;
    // Decoding writes straight into the live records. The menus are copied separately because
    // SavedRecords holds only what a save writes.
    const std::array<MenuDef, MenuCount> loadedMenus = menus;
    DecodeSettingsFile(recovered);
    menus = loadedMenus;
  } catch (const ProgramHalt& h) {
    RunError(100, Without(h.report, "Runtime error 100: ") +
                      "; it holds edits an earlier run kept and was left as it is: move it away to start without it");
  }
  // Set before the question is drawn, so that a run ended from outside while it waits for the
  // answer reports the file and leaves it alone.
  kept = Kept::Offered;
  SetRunEndRoutine(KeepAtTheEnd);
  switch (AskAboutRecovery(name, opened.identity, LoadedSettingsFile().identity)) {
    case Answer::Continue:
      TakeEditableSettings(recovered);
      kept = Kept::Written;
      // The file already holds these bytes, so KeepRecovery writes it again only when the image
      // comes to differ from them.
      written = recovered.bytes;
      break;
    case Answer::Discard:
      try {
        RemoveFile(name);
      } catch (const FileError& e) {
        RemoveFailed("", e);
      }
      kept = Kept::Nothing;
      break;
    case Answer::Later:
      // Thrown with the state still Offered, so the file stays for the next start.
      throw ProgramHalt{0, "nothing was changed: " + LoadedSettings().name + " and " + name + " are as they were"};
  }
  StartKeeping();
}
