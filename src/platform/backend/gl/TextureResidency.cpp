#include "platform/backend/gl/TextureResidency.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>

#include "platform/backend/gl/PngDecode.h"
#include "platform/render/AssetCatalog.h"
#include "platform/base/Log.h"

namespace platform {

TextureResidency::~TextureResidency() {
    for (auto& [k, t] : textures_) gl_.DeleteTexture(t.tex);
}

void TextureResidency::Prefetch(const std::vector<TextureRef>& textures) {
    if (!threads_) return;
    // The largest pages but the smallest: all that is decoded ahead is held while each uploads,
    // so the smallest decodes after them, when the others are textures already.
    std::vector<std::pair<uint64_t, TextureRef>> files;   // pixels, file
    for (const TextureRef& ref : textures) {
        int w = 0, h = 0;
        if (ref && !ref->path.empty() && ReadPngSize(ref->path, &w, &h))
            files.push_back({static_cast<uint64_t>(w) * static_cast<uint64_t>(h), ref});
    }
    std::stable_sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    if (files.size() > 1) files.pop_back();
    for (const auto& [pixels, ref] : files) {
        if (prefetched_.size() >= kDecodeAhead) break;
        prefetched_.push_back({ref, std::async(std::launch::async, DecodeFile, ref->path)});
    }
}

void TextureResidency::DecodeAhead(const std::vector<TextureRef>& textures) {
    for (const TextureRef& ref : textures) {
        if (!ref || ref->path.empty() || textures_.count(ref.get())) continue;
        if (std::any_of(prefetched_.begin(), prefetched_.end(), [&](const Ahead& a) { return a.ref == ref; })) continue;
        if (threads_) prefetched_.push_back({ref, DecodeLater(ref->path)});
        else if (std::find(aheadQueue_.begin(), aheadQueue_.end(), ref) == aheadQueue_.end()) aheadQueue_.push_back(ref);
    }
    aheadQueuedThisFrame_ = !aheadQueue_.empty();
    stats_.pagesAhead = static_cast<int>(prefetched_.size() + aheadQueue_.size());
    stats_.pagesAheadQueued = static_cast<int>(aheadQueue_.size());
}

void TextureResidency::Free(Slot& slot) {
    if (!slot.tex) return;
    gl_.DeleteTexture(slot.tex);
    slot.tex = 0;
    stats_.textureBytes -= slot.bytes;
    slot.bytes = 0;
    --stats_.ownTextures;
}

// A texture of that size for the slot, with these pixels or (null) none yet.
void TextureResidency::Upload(Slot& slot, int w, int h, const uint8_t* pixels) {
    slot.tex = gl_.MakeTexture(w, h, pixels);
    slot.texW = w;
    slot.texH = h;
    slot.bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    stats_.Made(slot.bytes, pixels != nullptr);
    ++stats_.ownTextures;
}

void TextureResidency::UploadFile(const Texture& tex, Slot& slot, const Decoded& img) {
    if (!img.error.empty()) {
        Log::Error("cannot draw the art " + tex.path + ": " + img.error);
        slot.failed = true;
        return;
    }
    slot.trim = img.trim;
    slot.core = img.core;
    Upload(slot, img.width, img.height, img.pixels.get());
}

void TextureResidency::UploadRuntimeTexture(const Texture& tex, Slot& slot) {
    size_t need = static_cast<size_t>(std::max(tex.width, 0)) * static_cast<size_t>(std::max(tex.height, 0)) * 4;
    slot.version = tex.version;
    if (tex.width <= 0 || tex.height <= 0 || tex.rgba.size() != need) {
        Log::Error("cannot draw a runtime texture: it holds " + std::to_string(tex.rgba.size()) + " bytes, not " +
                   std::to_string(tex.width) + " x " + std::to_string(tex.height) + " x 4");
        slot.failed = true;
        return;
    }
    slot.failed = false;
    slot.trim = {0, 0, static_cast<float>(tex.width), static_cast<float>(tex.height)};
    slot.core = {};
    std::vector<uint8_t> pixels = tex.rgba;
    Premultiply(pixels.data(), pixels.size());
    if (slot.tex && slot.texW == tex.width && slot.texH == tex.height) {
        gl_.BindTexture(slot.tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tex.width, tex.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        stats_.uploadedBytes += pixels.size();
        return;
    }
    Free(slot);
    Upload(slot, tex.width, tex.height, pixels.data());
}

// The slot of a texture, made when new; stale entries (the address reused) are forgotten.
TextureResidency::Slot* TextureResidency::Find(const TextureRef& ref, bool* isNew) {
    auto it = textures_.find(ref.get());
    if (it != textures_.end() && it->second.owner.lock() != ref) {
        Free(it->second);
        textures_.erase(it);
        it = textures_.end();
    }
    *isNew = it == textures_.end();
    if (*isNew) {
        Slot slot;
        slot.owner = ref;
        it = textures_.emplace(ref.get(), std::move(slot)).first;
    }
    return &it->second;
}

const TextureResidency::Slot* TextureResidency::ForSprite(const SpriteAsset& sprite) {
    const TextureRef& ref = sprite.texture;
    if (!ref) return nullptr;
    bool isNew = false;
    Slot* slot = Find(ref, &isNew);
    if (isNew) {
        slot->version = ref->version;
        if (!ref->rgba.empty()) {
            UploadRuntimeTexture(*ref, *slot);
        } else if (ref->path.empty()) {
            slot->failed = true;
        } else {
            ++stats_.firstDrawDecodes;
            if (artSeen_) Log::Warning("art drawn before it was prepared, decoded in the frame: " + ref->path);
            UploadFile(*ref, *slot, DecodeFile(ref->path));
        }
    } else if (slot->decoding.valid() || slot->arrived.pixels) {
        ++stats_.artWaits;
        if (slot->decoding.valid()) slot->arrived = slot->decoding.get();
        UploadRows(*ref, *slot, SIZE_MAX);
        stats_.artUploading = std::max(0, stats_.artUploading - 1);   // counted by this frame's UploadDecoded
    } else if (!ref->rgba.empty() && slot->version != ref->version) {
        UploadRuntimeTexture(*ref, *slot);
    }
    return slot->failed || !slot->tex ? nullptr : slot;
}

void TextureResidency::Prepare(const SceneArt& art, const std::function<void()>& letGoOfFreed) {
    auto start = std::chrono::steady_clock::now();
    artVersion_ = art.version;
    artSeen_ = true;
    bool freed = Sweep();
    for (auto it = textures_.begin(); it != textures_.end();) {
        const Texture* t = it->first;
        bool still = std::any_of(art.textures.begin(), art.textures.end(), [&](const TextureRef& r) { return r.get() == t; });
        if (it->second.listed && !still) {
            freed = freed || it->second.tex;
            Free(it->second);
            it = textures_.erase(it);   // waits for a decode still running
        } else {
            ++it;
        }
    }
    if (freed) letGoOfFreed();
    const bool background = art.scene == drawnScene_;
    std::vector<Slot*> todo;
    std::vector<const Texture*> files;
    std::vector<std::string> paths;
    for (const TextureRef& ref : art.textures) {
        if (!ref || ref->path.empty()) continue;
        bool isNew = false;
        Slot* slot = Find(ref, &isNew);
        slot->listed = true;
        if (!isNew) continue;
        slot->version = ref->version;
        auto ahead = std::find_if(prefetched_.begin(), prefetched_.end(), [&](const Ahead& p) { return p.ref == ref; });
        if (ahead != prefetched_.end()) {
            UploadFile(*ref, *slot, ahead->pixels.get());
            prefetched_.erase(ahead);
            continue;
        }
        if (aheadSliced_ && aheadQueue_.front() == ref) {   // the scene came before its decode-ahead was done
            UploadFile(*ref, *slot, aheadSliced_->Finish());
            aheadSliced_.reset();
            aheadQueue_.erase(aheadQueue_.begin());
            continue;
        }
        if (background) {
            slot->decoding = DecodeLater(ref->path);
            continue;
        }
        todo.push_back(slot);
        files.push_back(ref.get());
        paths.push_back(ref->path);
    }
    if (!background) {   // what was decoded ahead for a scene that did not come goes
        prefetched_.clear();
        aheadQueue_.clear();
        aheadSliced_.reset();
        stats_.pagesAhead = stats_.pagesAheadQueued = 0;
        stats_.preparedDecodes = static_cast<int>(paths.size());
    }
    DecodeFiles(paths, [&](size_t i, const Decoded& img) { UploadFile(*files[i], *todo[i], img); });
    if (!background) stats_.lastPrepareMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A road page (2.3 MB) uploaded whole cost its frame's render call milliseconds.
void TextureResidency::UploadDecoded() {
    // Not in the frame that asked: it read the scene's file already. A slice of work a frame,
    // counted in units of work, not time, so every run decodes the same slices in the same frames.
    if (!aheadQueue_.empty() && !std::exchange(aheadQueuedThisFrame_, false)) {
        if (!aheadSliced_) aheadSliced_ = std::make_unique<ArtDecoding>(aheadQueue_.front()->path);
        if (aheadSliced_->Step(kArtDecodeBytesPerFrame)) {
            std::promise<Decoded> done;
            done.set_value(aheadSliced_->Take());
            prefetched_.push_back({aheadQueue_.front(), done.get_future()});
            aheadSliced_.reset();
            aheadQueue_.erase(aheadQueue_.begin());
            stats_.pagesAheadQueued = static_cast<int>(aheadQueue_.size());
        }
    }
    size_t budget = kUploadBytesPerFrame;
    stats_.artUploading = 0;
    for (auto& [t, slot] : textures_) {
        if (slot.decoding.valid() && slot.decoding.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            slot.arrived = slot.decoding.get();
        if (slot.arrived.pixels || !slot.arrived.error.empty()) budget -= UploadRows(*t, slot, budget);
        if (slot.arrived.pixels || slot.decoding.valid()) ++stats_.artUploading;
    }
}

// Uploads the next rows of art that arrived from the background, at most `budget` bytes but
// at least a row; the slot draws once its last row is up. Returns the bytes uploaded.
size_t TextureResidency::UploadRows(const Texture& tex, Slot& slot, size_t budget) {
    Decoded& img = slot.arrived;
    if (!img.pixels) {
        if (!img.error.empty()) UploadFile(tex, slot, img);   // says what failed
        img = Decoded{};
        return 0;
    }
    if (budget == 0) return 0;
    if (!slot.tex) {
        // The GL sets up a new texture's memory as it makes it (llvmpipe: about 2.4 ms for a
        // road page): that takes a frame's share on its own, in a frame that uploaded nothing.
        if (budget < kUploadBytesPerFrame) return 0;
        slot.trim = img.trim;
        slot.core = img.core;
        Upload(slot, img.width, img.height, nullptr);
        if (budget != SIZE_MAX) return budget;
    }
    const size_t row = static_cast<size_t>(img.width) * 4;
    int rows = static_cast<int>(std::min<size_t>(std::max<size_t>(1, budget / row), static_cast<size_t>(img.height - slot.rowsUp)));
    gl_.BindTexture(slot.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, slot.rowsUp, img.width, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                    img.pixels.get() + static_cast<size_t>(slot.rowsUp) * row);
    slot.rowsUp += rows;
    stats_.uploadedBytes += static_cast<size_t>(rows) * row;
    if (slot.rowsUp == img.height) {
        img = Decoded{};
        slot.rowsUp = 0;
    }
    return std::min(budget, static_cast<size_t>(rows) * row);
}

bool TextureResidency::Sweep() {
    bool freed = false;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            freed = freed || it->second.tex;
            Free(it->second);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    return freed;
}

}  // namespace platform
