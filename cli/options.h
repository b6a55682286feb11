#pragma once
// The commands of veltrix-cli and their options, each written once in a table with its
// help text and its handler; the command line is read and the usage printed from it.
//
// A new option: one row in Options (options.cpp) with the commands that take it, its
// value's name (none for a flag), its help text and the handler that puts it into
// Settings (command.h); the command then reads it from there. A row cannot lack a handler.

#include "command.h"

#include <optional>
#include <string>
#include <vector>

namespace veltrix::cli {

// The usage text, as --help prints it.
std::string Usage();

// The command line without the program name, taken apart and its options handled in
// order. A UsageError when the command, an option, a value or the FILEs are wrong.
Arguments ParseArguments(const std::vector<std::string>& args);

// What --help or --version asks to print, when either stands before a "--" and not as
// another option's value; such a command line runs no command, whatever else it holds.
std::optional<std::string> ProgramAnswer(const std::vector<std::string>& args);

// `arg` names an option that takes the next argument as its value (not with "=").
bool TakesValue(const std::string& arg);

// Runs the command of `a`.
int RunCommand(const Arguments& a, Io& io);

// The boards --board takes, "Pico, Nano or Tiny"; with the default marked for the usage.
std::string BoardChoices(bool markDefault = false);

// Seconds: a whole number in any of the number forms, or a decimal fraction such as 0.5.
double Seconds(const std::string& option, const std::string& text);

} // namespace veltrix::cli
