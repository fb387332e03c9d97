// The terminal backend: shows the console's cells on a terminal and reads its
// keys as PC key reports, leaving the terminal as it was found (with the
// program's last screen on it) however the program ends.
#pragma once

#include "store/backend.h"
#include "store/console.h"

// Starts the terminal backend and makes it the console's backend. Ends the
// program with run-time error 5 when standard input or output is not a
// terminal, or the terminal type is unknown.
ConsoleBackend* StartTerminalBackend();
