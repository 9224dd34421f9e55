// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The windows that belong to the map window (the instruction list, the
// check report): tool windows of it, always above it and never hidden
// by it, each where the user last left it, and brought to the front by
// the item that opens it rather than closed by it.

#include <QString>

class QAction;
class QWidget;

namespace chartis {

// `window` becomes a tool window of its parent.
void MakeToolWindow(QWidget &window);

// From now on, where `window` stands when it is hidden or closed is kept
// under `key` between runs of the program. RestorePlace puts it there
// again; false when no place was kept (or the kept one is on no screen).
void RememberPlace(QWidget &window, const QString &key);
bool RestorePlace(QWidget &window, const QString &key);

// Choosing the checkable `item` while `window` is shown brings the window
// to the front and leaves the item checked, instead of unchecking it.
void BringToFrontFromItem(QAction &item, QWidget &window);

} // namespace chartis
