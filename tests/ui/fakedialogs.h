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
    // Recorded as a message; the second button is pressed while
    // PressOther is set.
    bool OfferMessage(const QString &text, const QString &other, QWidget *over) override
    {
        ShowMessage(text, over);
        Offered << other;
        return PressOther;
    }
    QString ChooseSaveFile(const QString &filter, const QString &suggested, QWidget *) override
    {
        Filters << filter;
        Suggested << suggested;
        return Answers.isEmpty() ? QString() : Answers.takeFirst();
    }

    QStringList Messages;
    QList<QWidget *> Owners;
    QStringList Filters;
    QStringList Answers;
    QStringList Offered;
    QStringList Suggested;
    bool PressOther = false;
};

} // namespace chartis::test
