// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/runcommand.h"

#include <QString>

#include <exception>

#include "core/text/failure.h"
#include "ui/dialogs.h"

namespace chartis {

bool RunCommand(Dialogs &dialogs, QWidget *over, const std::function<void()> &command)
{
    return RunCommand(
        dialogs, [over] { return over; }, command);
}

bool RunCommand(Dialogs &dialogs, const std::function<QWidget *()> &over, const std::function<void()> &command)
{
    return RunCommand(dialogs, over, command, QString(), {});
}

bool RunCommand(Dialogs &dialogs, const std::function<QWidget *()> &over, const std::function<void()> &command,
                const QString &other, const std::function<void()> &onOther)
{
    QString message;
    try {
        command();
        return true;
    } catch (const Failure &failure) {
        // Stopped by the user, who needs no box to be told.
        if (failure.Kind() == FailureKind::Cancelled)
            return false;
        message = QString::fromStdString(failure.Text());
    } catch (const std::exception &fault) {
        message = QString::fromStdString(InternalErrorText(fault.what()));
    } catch (...) {
        message = QString::fromStdString(InternalErrorText({}));
    }
    // Shown once the exception is gone: the box runs an event loop.
    QWidget *owner = over ? over() : nullptr;
    if (other.isEmpty())
        dialogs.ShowMessage(message, owner);
    else if (dialogs.OfferMessage(message, other, owner) && onOther)
        onOther();
    return false;
}

} // namespace chartis
