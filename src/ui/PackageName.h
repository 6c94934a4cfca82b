#pragma once
// Checks a package name from the promotion document before a store link is built from it.
//
//   if (!ui::IsStorePackageName(name)) { log("refusing store link for '" + name + "'"); return; }
//
// The store's form: dot-separated parts of ASCII letters, digits and underscores, each part
// starting with a letter ("com.example.game_2"). Anything else (spaces, '&', '/', empty parts)
// could change what the link does, so it is never opened.

#include <string_view>

namespace rb::ui {

// True when name has the store's package-name form.
bool IsStorePackageName(std::string_view name);

}  // namespace rb::ui
