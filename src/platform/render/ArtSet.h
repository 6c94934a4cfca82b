#pragma once
// Which baked set of the atlas pages a view draws from: the full set is 1:1 on the reference
// 1080x1920 view (192 px a world unit), the half set on a 540x960 one. A view magnifying the half
// set by at most kHalfArtMaxMagnification takes it: a quarter of the texture memory and download.
#include <optional>
#include <string>

namespace platform {

enum class ArtSet { Full, Half };

// The camera shows 10 world units top to bottom whatever the width, so the view's height gives
// its pixels per unit. The half set serves views up to 1080 px tall: 607 px wide at 9:16.
inline constexpr float kHalfArtMaxMagnification = 1.125f;
ArtSet ArtSetForView(int viewHeight);

// "full" or "half" (the --art option and the log); nullopt for anything else.
std::optional<ArtSet> ParseArtSet(const std::string& name);
const char* ArtSetName(ArtSet set);

}  // namespace platform
