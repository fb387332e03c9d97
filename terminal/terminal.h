// The terminal backend: shows the console's cells on a terminal and reads its
// keys as PC key reports, leaving the terminal as it was found (with the
// program's last screen on it) however the program ends.
#pragma once

#include "store/backend.h"
#include "store/console.h"

// Starts the terminal backend and makes it the console's backend. Ends the
// program with run-time error 5 when standard input or output is not a
// terminal, or the terminal type is unknown. endRunsInOrder: a hang-up,
// SIGTERM, SIGQUIT and a terminal that has gone end the run through the key
// wait (KeyWait::Kind::RunEnds) instead of at once; otherwise a terminal that
// has gone ends the program with run-time error 5 and the signals end it as
// they would without us, after the terminal is restored.
ConsoleBackend* StartTerminalBackend(bool endRunsInOrder = false);
