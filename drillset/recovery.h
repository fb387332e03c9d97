// The recovery file: the unsaved edits of a run, kept beside the settings
// file as HEBREW.FIL.recover, so that a hang-up, a termination, a crash or a
// power cut loses none of them, or only the last few seconds' worth.
//
// Its content is the settings file as a save at that moment would write it,
// the page or field being edited included (PendingEdit): it loads as any
// settings file does. It is written as the save writes (complete beside it,
// then renamed into place) with the settings file's mode and owner:
// - after RecoveryIdleMs without a key, when the edits differ from both the
//   settings as loaded and what it last held;
// - when the run is ended from outside (the terminal went away, SIGHUP,
//   SIGTERM, SIGQUIT), which then ends the program;
// and removed by a save, and when the edits come back to the settings as
// loaded.
// The settings file itself is never touched by any of this.
#pragma once

#include <string>

constexpr int RecoveryIdleMs = 3000;

// HEBREW.FIL.recover beside HEBREW.FIL (the settings file's name as found,
// with ".recover" after it).
std::string RecoveryNameOf(const std::string& settingsName);

// At the start, after the load: a recovery file left by an earlier run is
// offered, in a framed box, to continue (its edits become this run's unsaved
// edits; the save starts from the file as loaded now), to discard (it is
// removed; the settings stay as loaded) or to decide later (the program ends
// with both files as they are, exit status 0). A recovery file that is older
// than the settings file's last change says so. One that cannot be read or
// is damaged ends the run with a run-time error and stays as it is. Then
// the recovery is kept from here on: the idle and run-end routines of the
// console are set.
void OfferRecovery();

// Brings the recovery file up to date now (see above). Failures are the
// FileError or ProgramHalt of the file layer and the settings image.
void KeepRecovery();

// The edits were saved, or left on purpose: the recovery file of this run
// goes (failing that, run-time error naming it).
void ForgetRecovery();
