#pragma once
// The view size (and the safe area inside it) a scene's layout was made for: a window can change
// shape at any frame, a phone can show or hide its notch, and the layout steps run again when it does.
//
//   if (laidOutFor.Changed(world().camera())) UpdateUIForAllResolution();
#include "platform/render/ViewLayout.h"

namespace rb::ui {

using ViewSize = platform::LaidOutView;

}  // namespace rb::ui
