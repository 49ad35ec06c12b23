/*
 * Paints a button face on a Canvas when its size and colours are first asked for, then hands out
 * the stored texture. Each hit renews lastUsed, by which DropUnused picks what to free; the
 * destructor frees the rest.
 */
#include "platform/sdl/ButtonFaceCache.hpp"
#include "platform/sdl/DropStaleTextures.hpp"
#include <algorithm>
#include "platform/sdl/Canvas.hpp"

namespace {
std::uint32_t Pack(SDL_Color c) {
    return static_cast<std::uint32_t>(c.r) << 24 | static_cast<std::uint32_t>(c.g) << 16 |
           static_cast<std::uint32_t>(c.b) << 8 | c.a;
}
}  // namespace

ButtonFaceCache::~ButtonFaceCache() {
    for (auto& [key, face] : faces_) SDL_DestroyTexture(face.texture);
}

SDL_Texture* ButtonFaceCache::Get(int width, int height, SDL_Color body, SDL_Color rim, std::uint64_t frame) {
    if (width < 2 || height < 2) return nullptr;
    // Colours are packed because SDL_Color has no ordering for the map.
    Key key{width, height, Pack(body), Pack(rim)};
    if (auto found = faces_.find(key); found != faces_.end()) {
        found->second.lastUsed = frame;
        return found->second.texture;
    }
    Canvas c(width, height);
    float w = static_cast<float>(width), h = static_cast<float>(height);
    float radius = 0.25f * std::min(w, h), inset = std::max(1.0f, 0.06f * h);
    c.RoundRect(rim, 0, radius);
    // The body goes over the rim and leaves a border of inset pixels: 3 for a height of 50.
    c.RoundRect(body, inset, radius);
    SDL_Texture* texture = c.ToTexture(renderer_);
    // A failed texture is not stored, so the next call tries again.
    if (texture) faces_.emplace(key, Face{texture, frame});
    return texture;
}

void ButtonFaceCache::DropUnused(std::uint64_t frame, std::uint64_t maxAge) { DropStaleTextures(faces_, frame, maxAge); }
