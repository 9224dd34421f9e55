// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Dialogs that answer at once: messages are kept, file choices come from a
// queue (empty: the dialog was cancelled).

#include <QString>
#include <QStringList>

#include "ui/dialogs.h"

namespace chartis::test {

class FakeDialogs : public Dialogs
{
public:
    void ShowMessage(const QString &text) override { Messages << text; }
    QString ChooseOpenFile(const QString &filter) override
    {
        Filters << filter;
        return Answers.isEmpty() ? QString() : Answers.takeFirst();
    }

    QStringList Messages;
    QStringList Filters;
    QStringList Answers;
};

} // namespace chartis::test
