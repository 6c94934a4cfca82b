#pragma once
// Opening an app's page in the store, the same way everywhere (rate-us redirect, house-ad,
// promotion icons): the store app's deep link first, the store's web page when that cannot open.
//
//   ui::OpenStorePage(ui::GAME_STORE_ID);          // this game's own page
//   ui::OpenStorePage(slotPackageName);            // a promoted app's page
//
// The system may answer a frame or more later; the web page then follows that answer, even when
// the caller (a house-ad that closes at once) is gone by then.
//
// The identifier must have the store's package-name form (ui::IsStorePackageName); anything
// else is refused and logged, so outside text never reaches the system's URL handler.
#include <functional>
#include <string>

namespace rb::ui {

// The store identifier of this game.
inline constexpr const char* GAME_STORE_ID = "com.motorlane.roadbrawl";
// Deep link prefix and the web page fallback prefix.
inline constexpr const char* STORE_DEEP_LINK = "market://details?id=";
inline constexpr const char* STORE_WEB_PAGE = "https://play.google.com/store/apps/details?id=";

// Opens the store page of packageName; done (if given) hears whether the deep link or the web
// page opened. Failures go to the debug log; nothing is opened for a name that is not a package name.
void OpenStorePage(const std::string& packageName, std::function<void(bool opened)> done = {});

}  // namespace rb::ui
