#pragma once
// Which textures are on the GPU: the scene's atlas pages (prepared when the scene loads, or
// decoded in the background and uploaded a few rows a frame once it is drawing), loose art
// decoded at its first draw, and runtime textures (uploaded again when their pixels change).
// A texture goes when its owner does, or when the scene's art no longer lists it.
#include <GLES2/gl2.h>

#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/backend/gl/ArtDecode.h"
#include "platform/backend/gl/GlPipeline.h"
#include "platform/backend/gl/RenderStats.h"
#include "platform/render/Texture.h"
#include "platform/render/SpriteAsset.h"

namespace platform {

class TextureResidency {
public:
    static constexpr size_t kUploadBytesPerFrame = kArtUploadBytesPerFrame;

    // One texture on the GPU: an atlas page, a loose art file or runtime pixels.
    struct Slot {
        std::weak_ptr<Texture> owner;
        GLuint tex = 0;
        int texW = 1, texH = 1;
        uint32_t version = 0;
        bool failed = false;
        PixelRect trim, core;   // for art the baker did not measure: the visible and the opaque part
        size_t bytes = 0;
        bool listed = false;            // in the scene's art: freed when the art no longer lists it
        std::future<Decoded> decoding;  // listed after the scene's first frame: decoded in the background
        Decoded arrived;                // decoded in the background, on its way to the GPU a few rows a frame
        int rowsUp = 0;                 // rows of `arrived` uploaded so far
    };

    TextureResidency(GlPipeline& pipeline, RenderStats& stats) : gl_(pipeline), stats_(stats) {}
    ~TextureResidency();
    TextureResidency(const TextureResidency&) = delete;
    TextureResidency& operator=(const TextureResidency&) = delete;

    // Starts decoding these files ahead of the Prepare that takes them (see GlRenderer::PrefetchArt).
    void Prefetch(const std::vector<TextureRef>& textures);
    // Decodes the pages of the scene said to come next that are not on the GPU while this one
    // runs: on threads at once, else kArtDecodeBytesPerFrame of work a frame (UploadDecoded).
    // That scene's Prepare frees this one's pages first and then only uploads them (finishing a
    // page still part decoded), so the two scenes' textures never meet.
    void DecodeAhead(const std::vector<TextureRef>& textures);
    // Frees what the art no longer lists and loads what it newly lists: before the scene's first
    // frame at once (a few files at a time on threads), after it in the background. When it freed
    // a texture, letGoOfFreed runs before anything new is decoded.
    void Prepare(const SceneArt& art, const std::function<void()>& letGoOfFreed);
    // Decodes ahead on threads (where there are any) or in slices a frame, as where there are none.
    void SetDecodeThreads(bool on) { threads_ = on && kDecodeThreads; }
    // Whether this list's art was prepared.
    bool Prepared(const SceneArt& art) const { return artSeen_ && art.version == artVersion_; }
    // The scene whose art the last frame drew: art it lists later loads in the background.
    void SetDrawnScene(uint64_t scene) { drawnScene_ = scene; }
    // Takes what finished decoding in the background to the GPU, at most kUploadBytesPerFrame a
    // frame, and decodes the next slice of the pages queued to decode ahead.
    void UploadDecoded();
    // Frees the textures whose owners are gone; true if it freed any.
    bool Sweep();
    // The GPU slot of a sprite's texture; art not prepared with its scene is loaded now, art still
    // decoding in the background is waited for. Null when it cannot be drawn.
    const Slot* ForSprite(const SpriteAsset& sprite);

private:
    void Free(Slot& slot);
    void Upload(Slot& slot, int w, int h, const uint8_t* pixels);
    void UploadFile(const Texture& tex, Slot& slot, const Decoded& img);
    void UploadRuntimeTexture(const Texture& tex, Slot& slot);
    Slot* Find(const TextureRef& ref, bool* isNew);
    size_t UploadRows(const Texture& tex, Slot& slot, size_t budget);

    GlPipeline& gl_;
    RenderStats& stats_;
    std::unordered_map<const Texture*, Slot> textures_;
    // Art being decoded ahead of the Prepare that takes it.
    struct Ahead {
        TextureRef ref;
        std::future<Decoded> pixels;
    };
    std::vector<Ahead> prefetched_;
    std::vector<TextureRef> aheadQueue_;   // to decode ahead, a slice a frame, where there are no threads
    std::unique_ptr<ArtDecoding> aheadSliced_;   // the queue's first, part decoded
    bool aheadQueuedThisFrame_ = false;
    bool threads_ = kDecodeThreads;
    uint64_t artVersion_ = 0;
    bool artSeen_ = false;
    uint64_t drawnScene_ = 0;
};

}  // namespace platform
