#pragma once
// The Linux stand-in's launch-at-sign-in: the Run values of the stand-in registry become real
// XDG autostart entries ("<autostart folder>/<name>.desktop"), so start-at-sign-in works on a
// Linux desktop.
//
// Each string value under Software\Microsoft\Windows\CurrentVersion\Run is one entry: its
// command line (split as the system's command-line parser does) becomes Exec=, every argument
// quoted and escaped by the desktop-entry rules, so no character of the path can change the
// command; the approval value under ...\Explorer\StartupApproved\Run maps to Hidden= (bit 0
// of its first byte set: the user switched the entry off). The mirror is off until enabled
// (the program enables it at start-up; tests point it at a folder of their own).

#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "platform/windows/ffi/memory_registry.h"

namespace pelu::xdgautostart {

// Turns the mirror on for `folder` (the default: $XDG_CONFIG_HOME/autostart, else
// ~/.config/autostart); an empty string turns it off.
void enable(const QString& folder = QString());
void disable();
bool enabled();
QString folder();
QString defaultFolder();

// "Pelu Pelu" → "pelu-pelu.desktop".
QString fileNameFor(const std::u16string& valueName);
// The Exec= value of a command line; none when the line cannot be written safely (an empty
// line, or control characters).
std::optional<std::string> execLine(const std::u16string& commandLine);
// The whole desktop entry of a Run value.
std::optional<std::string> desktopEntry(const std::u16string& valueName, const std::u16string& commandLine,
                                        bool hidden);

// Makes the folder match the registry's Run values: writes or updates an entry per value and
// removes the entries it made for values that are gone. Answers the names of the Run values
// whose entry could not be written (no safe desktop entry, or the write failed). Does nothing
// while off.
std::vector<std::u16string> exportRunValues(const MemoryRegistry& registry);
// Brings the user's changes back: a Run value whose entry was deleted is removed, and an
// entry's Hidden= sets or clears bit 0 of the approval value. Does nothing while off.
void importRunValues(MemoryRegistry& registry);

}  // namespace pelu::xdgautostart
