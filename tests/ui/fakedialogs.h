// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Dialogs that answer at once: messages and the windows they were shown
// over are kept, file choices come from a queue (empty: the dialog was
// cancelled).

#include <QList>
#include <QString>
#include <QStringList>

#include "ui/dialogs.h"

namespace chartis::test {

class FakeDialogs : public Dialogs
{
public:
    void ShowMessage(const QString &text, QWidget *over) override
    {
        Messages << text;
        Owners << over;
    }
    QString ChooseOpenFile(const QString &filter) override
    {
        Filters << filter;
        return Answers.isEmpty() ? QString() : Answers.takeFirst();
    }

    QStringList Messages;
    QList<QWidget *> Owners;
    QStringList Filters;
    QStringList Answers;
};

} // namespace chartis::test
