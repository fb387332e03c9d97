// Puts the library's globals back to their start-up values: the settings
// cleared, no current colour, no help page, the narrow key bar. For runs of
// screens one after another in one process.
#pragma once

void ResetLibraryState();
