// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/runcommand.h"

#include <QString>

#include <exception>

#include "core/text/failure.h"
#include "core/text/utf8.h"
#include "ui/dialogs.h"

namespace chartis {

// Runs a command and turns what it throws into a message box and a false result. The two shorter
// forms end in the longest one, which does the catching; an empty `other` there selects the box
// without a second button. `over` is asked for its window after a failure and not before.
bool RunCommand(Dialogs &dialogs, QWidget *over, const std::function<void()> &command)
{
    return RunCommand(
        dialogs, [over] { return over; }, command);
}

bool RunCommand(Dialogs &dialogs, const std::function<QWidget *()> &over, const std::function<void()> &command)
{
    return RunCommand(dialogs, over, command, QString(), {});
}

namespace {

struct Outcome
{
    std::optional<QString> Message; // none: the command went through
    bool Cancelled = false;         // stopped by the user
};

Outcome Caught(const std::function<void()> &command)
{
    try {
        command();
        return {};
    } catch (const Failure &failure) {
        return {QString::fromStdString(EscapedControls(failure.Text())), failure.Kind() == FailureKind::Cancelled};
    } catch (const std::exception &fault) {
        return {QString::fromStdString(InternalErrorText(fault.what()))};
    } catch (...) {
        return {QString::fromStdString(InternalErrorText({}))};
    }
}

} // namespace

std::optional<QString> RunCaught(const std::function<void()> &command) { return Caught(command).Message; }

bool RunCommand(Dialogs &dialogs, const std::function<QWidget *()> &over, const std::function<void()> &command,
                const QString &other, const std::function<void()> &onOther)
{
    const Outcome outcome = Caught(command);
    if (!outcome.Message)
        return true;
    // Stopped by the user, who needs no box to be told.
    if (outcome.Cancelled)
        return false;
    const QString &message = *outcome.Message;
    // Shown once the exception is gone: the box runs an event loop.
    QWidget *owner = over ? over() : nullptr;
    if (other.isEmpty())
        dialogs.ShowMessage(message, owner);
    else if (dialogs.OfferMessage(message, other, owner) && onOther)
        onOther();
    return false;
}

} // namespace chartis
