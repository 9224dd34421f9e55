// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Every user command of the windows runs through here: it runs to its end,
// and what stops it is shown in a message box. A Failure shows its own
// Greek text; any other exception is a fault of the program and shows one
// Greek line with the exception's detail; work that the user stopped
// (Failure::Cancelled) shows nothing. Nothing escapes into Qt's event
// loop.

#include <functional>
#include <optional>

#include <QString>

class QWidget;

namespace chartis {

class Dialogs;

// Runs `command` through the same catch, for work that no menu started (a
// timer's, a file watcher's): the text the message box would show, or
// nothing when it went through.
std::optional<QString> RunCaught(const std::function<void()> &command);

// The message box belongs to `over` (see Dialogs::ShowMessage). Returns
// whether the command went through.
bool RunCommand(Dialogs &dialogs, QWidget *over, const std::function<void()> &command);

// The same, with the window chosen once the failure is known, so that it may
// depend on how far the command came.
bool RunCommand(Dialogs &dialogs, const std::function<QWidget *()> &over, const std::function<void()> &command);

// The same, the message box offering a second button `other`; `onOther`
// runs once the box is closed with it.
bool RunCommand(Dialogs &dialogs, const std::function<QWidget *()> &over, const std::function<void()> &command,
                const QString &other, const std::function<void()> &onOther);

} // namespace chartis
