// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/session.h"

#include "core/windowsystem.h"

namespace chartis {

void SwitchScaleOption(Session &session, WindowSystem &windows)
{
    session.UniformScale = !session.UniformScale;
    windows.SetLabelText(Label::Scale, session.UniformScale ? UniformScaleText : SeparateScalesText);
}

} // namespace chartis
