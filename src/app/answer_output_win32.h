// The answer to fensterlot.exe's command line, printed by a Win32 program that has no console of its own.
#pragma once

#include "app/command_line.h"

namespace app {

// Writes the answer's texts to the standard output and error the program was given (a pipe, a
// file or a console); where it was given none, as a program without a console of its own is
// started from a console, to the console of the program that started it, if there is one. UTF-8
// goes into pipes and files as it is, and onto a console as its characters. Gives the exit code:
// the answer's, or 1 where a help or version could not be written.
int WriteAnswer(const CallAnswer& answer);

}  // namespace app
