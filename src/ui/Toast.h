#pragma once
// Toast notices, shared by both scenes: a one-line message whose text and border take the
// colour of its kind. The home scene lets each toast slide out after a rest (FadeOut); the race
// scene's toasts stay until something hides them.
//
//   ui::ShowNotice({noticeObj, noticeText, noticeBorder}, "Video was skipped.", ui::TOAST_FAILED_COLOR);
//   StartRoutine(ui::FadeOut(world(), noticeObj, 0.3f, NOTICE_REST, NOTICE_OUT));
#include <string>

#include "platform/core/FrameRoutine.h"
#include "platform/base/Math.h"
#include "platform/core/SceneNode.h"

namespace platform {
class World;
}

namespace rb::ui {

// Light red: something failed (a skipped video, too few coins).
inline constexpr platform::Color TOAST_FAILED_COLOR{1.0f, 0.52156866f, 0.52156866f, 1.0f};
// Light cyan: something succeeded (coins added).
inline constexpr platform::Color TOAST_SUCCESS_COLOR{0.2f, 1.0f, 0.92156863f, 1.0f};

// A notice group: the group node, its text and its border sprite.
struct Notice {
    platform::NodeRef obj, text, border;
};

// Sets the message, colours the text and tints the border alike, then shows the group.
void ShowNotice(const Notice& notice, const std::string& message, const platform::Color& color);

// Puts go at origin, waits 2 s of game time, slides it to target over overTime seconds of game
// time and hides it. Never stopped by a later toast: each hides the notice at its own time.
platform::FrameRoutine FadeOut(platform::World& world, platform::NodeRef go, float overTime, platform::Vec3 origin,
                               platform::Vec3 target);

}  // namespace rb::ui
