#pragma once
// What the GL renderer counts: the last frame's draw calls and pixels, and what its textures hold.
#include <cstddef>

namespace platform {

struct RenderStats {
    int drawCalls = 0;           // in the last frame
    int quads = 0;               // in the last frame
    double blendedPixels = 0;    // view pixels covered with blending in the last frame, overlaps counted
    double opaquePixels = 0;     // view pixels covered without blending in the last frame
    int nearestQuads = 0;        // in the last frame, quads whose texels land one to one on whole pixels
    int atlasPages = 0;          // glyph pages made so far
    int ownTextures = 0;         // art pages and runtime textures alive now
    size_t textureBytes = 0;     // GPU memory of the textures alive now (art, runtime, glyphs)
    size_t peakTextureBytes = 0; // the most textureBytes has been
    double lastPrepareMs = 0;    // the last scene's art prepared before its first frame: decoding and uploading
    int preparedDecodes = 0;     // files the last scene's Prepare decoded before its first frame (none decoded ahead)
    int pagesAhead = 0;          // pages of the scene said to come next, decoded or queued to decode ahead of it
    int pagesAheadQueued = 0;    // of those, where there are no threads, the pages not wholly decoded yet
    int firstDrawDecodes = 0;    // art files decoded in the frame that first drew them (none were prepared)
    int artWaits = 0;            // frames that drew art still decoding or uploading in the background and waited for it
    int artUploading = 0;        // art kept in the background not yet wholly on the GPU (decoding or partway up)
    int textLayouts = 0;         // texts laid out since the start (a text that does not change is laid out once)
    size_t uploadedBytes = 0;    // texture bytes handed to the GL since the start (new glyph pages included)
    int glyphsBaked = 0;         // glyphs rasterised since the start

    // A texture of these bytes was made (uploaded: with pixels) or freed.
    void Made(size_t bytes, bool uploaded) {
        textureBytes += bytes;
        if (uploaded) uploadedBytes += bytes;
        if (textureBytes > peakTextureBytes) peakTextureBytes = textureBytes;
    }
};

}  // namespace platform
