// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/map/session.h"

#include "core/map/windowsystem.h"

namespace chartis {

void SwitchScaleOption(Session &session, WindowSystem &windows)
{
    session.UniformScale = !session.UniformScale;
    windows.SetLabelText(Label::Scale, session.UniformScale ? UniformScaleText : SeparateScalesText);
}

} // namespace chartis
