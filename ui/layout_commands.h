#pragma once
// The command buttons of a window's layout, read for the check against the command table
// (program/command_buttons.h): each button's Tag beside the name of the command it carries
// in its `command` property.

#include "program/command_buttons.h"

#include <QStringList>

#include <vector>

class QWidget;

// The property in which a command button of form1.ui names its command.
inline constexpr char CommandProperty[] = "command";

// The push buttons of `window` that carry a Tag or a command name.
std::vector<veltrix::CommandButton> layoutCommandButtons(const QWidget& window);
// What is wrong with them against the command table; empty for a sound layout.
QStringList layoutCommandFaults(const QWidget& window);
// At start: a fault stops a debug build; other builds warn and wire the buttons by Tag.
void checkLayoutCommands(const QWidget& window);
