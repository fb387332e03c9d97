// The start of a program on the terminal: what each main calls.
#pragma once

#include "terminal/commandline.h"

// Runs a program body on the terminal backend: takes the command line
// (--help, --version; anything else ends with 2 before the terminal is
// touched), starts the console, runs the body, catches ProgramHalt, restores
// the terminal, prints the report after the program's name and returns the
// exit code. A program that does not need a terminal (it only leaves a
// notice) runs its body even where no terminal can be started. A prepare
// routine runs before the terminal is started: its ProgramHalt ends the
// program with the report and leaves the terminal as it was.
int RunProgram(const ProgramUsage& program, int argc, char** argv, void (*body)(), bool needsTerminal = true,
               void (*prepare)() = nullptr);
