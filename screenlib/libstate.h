// The library's state as a whole: every global of the library back to its
// start-up value, so one program run (or test) starts where the last did not
// leave anything behind.
#pragma once

// The console as at start-up (screen, cursor, window, attribute, pending key,
// disk-error hook), the printer closed, the settings cleared, no colour
// chosen, the narrow key bar, no help page, no saved disk-error hook, the
// file layer's test seam off. The backend in use is kept. Program-level state
// (the settings file's section positions and the file kept from the load in
// drillset) is not the library's and is not reset here.
void ResetLibraryState();
