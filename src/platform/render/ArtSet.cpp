#include "platform/render/ArtSet.h"

namespace platform {

ArtSet ArtSetForView(int viewHeight) {
    const float halfSetPixelsPerUnit = 96;   // 192 px a unit baked at half size
    return static_cast<float>(viewHeight) / 10 <= halfSetPixelsPerUnit * kHalfArtMaxMagnification ? ArtSet::Half : ArtSet::Full;
}

std::optional<ArtSet> ParseArtSet(const std::string& name) {
    if (name == "full") return ArtSet::Full;
    if (name == "half") return ArtSet::Half;
    return std::nullopt;
}

const char* ArtSetName(ArtSet set) { return set == ArtSet::Half ? "half" : "full"; }

}  // namespace platform
