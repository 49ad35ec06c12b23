/*
 * Paints tile faces, backs and jokers as textures and keeps one for each distinct look and pixel
 * size. Get filters out other sprite kinds, looks the key up and calls Paint only on a miss; hits
 * refresh the frame number that DropUnused goes by. Lettering borrows the bold font of the
 * TextCache and changes its size, which is harmless there because the cache sets its own size
 * before each render.
 */
#include "platform/sdl/TileFaceAtlas.hpp"
#include "platform/sdl/DropStaleTextures.hpp"
#include <algorithm>
#include <string>
#include "platform/sdl/Canvas.hpp"
#include "platform/sdl/TextCache.hpp"

namespace {
// Renders text at the largest size up to maxPixels whose ink fits in maxWidth.
SDL_Surface* FittedText(TextCache& text, const std::string& s, float maxPixels, float maxWidth) {
    // Starts at the height limit and shrinks in proportion to the overshoot. At size 40 with
    // maxWidth 50, a measured width of 80 exceeds the limit of 54, so the next try is 40 * 50 / 80
    // = 25. At size 4 or below the text is taken even if it is too wide.
    int size = std::max(1, static_cast<int>(maxPixels));
    for (int tries = 0; tries < 8; ++tries) {
        TTF_Font* font = text.Font(true, size);
        if (!font) return nullptr;
        int tw = 0, th = 0;
        if (TTF_SizeUTF8(font, s.c_str(), &tw, &th) != 0) return nullptr;
        // The advance box is a little wider than the ink; close enough for fitting.
        if (tw <= maxWidth * 1.08f || size <= 4) return TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{0, 0, 0, 255});
        size = std::max(4, static_cast<int>(size * maxWidth / tw));
    }
    return nullptr;
}
}  // namespace

SDL_Color TileFaceAtlas::NumberColor(int colorIndex) {
    switch (colorIndex) {
        case 1: return {30, 79, 194, 255};
        case 2: return {198, 40, 40, 255};
        case 3: return {224, 138, 0, 255};
        default: return {26, 26, 26, 255};
    }
}

// The textures belong to the renderer, so this has to run while the renderer still exists.
TileFaceAtlas::~TileFaceAtlas() {
    for (auto& [key, face] : faces_) SDL_DestroyTexture(face.texture);
}

SDL_Texture* TileFaceAtlas::Get(const Sprite& sprite, int width, int height, std::uint64_t frame) {
    using K = Sprite::Kind;
    if (sprite.kind != K::TileFace && sprite.kind != K::FalseJoker && sprite.kind != K::Joker &&
        sprite.kind != K::TileBack)
        return nullptr;
    if (width < 2 || height < 2) return nullptr;
    // Only the face itself tells textures apart: backs and jokers all share one per size.
    bool numbered = sprite.kind == K::TileFace;
    Key key{static_cast<int>(sprite.kind), numbered ? sprite.colorIndex : 0, numbered ? sprite.number : 0, width,
            height};
    if (auto found = faces_.find(key); found != faces_.end()) {
        found->second.lastUsed = frame;
        return found->second.texture;
    }
    SDL_Texture* texture = Paint(sprite, width, height);
    // A failed paint is not stored, so the next request for the same face tries again.
    if (texture) faces_.emplace(key, Face{texture, frame});
    return texture;
}

SDL_Texture* TileFaceAtlas::Paint(const Sprite& sprite, int width, int height) {
    Canvas c(width, height);
    float w = static_cast<float>(width), h = static_cast<float>(height), m = std::min(w, h);
    // Corners and borders scale with the shorter side: a 70 by 100 tile gets a radius of 9.8 and
    // an edge of 3.15. Thin parts are held to at least one pixel so they don't vanish on small
    // tiles.
    float radius = 0.14f * m, edge = std::max(1.0f, 0.045f * m);
    switch (sprite.kind) {
        case Sprite::Kind::TileBack:
            c.RoundRect(kBackEdge, 0, radius);
            c.RoundRect(kBack, edge, radius);
            c.RoundRectLine(kBackLine, 0.16f * m, radius, std::max(1.0f, 0.04f * m));
            break;
        case Sprite::Kind::Joker: {
            float band = std::max(1.0f, 0.09f * m);
            // Order matters: each rectangle is inset further than the one before and covers its
            // middle, leaving a rim of edge colour and then a gold band around the cream.
            c.RoundRect(kEdge, 0, radius);
            c.RoundRect(kGold, edge, radius);
            c.RoundRect(kCream, edge + band, radius);
            c.Polygon(kJokerStar, Canvas::Star(w / 2, 0.42f * h, 0.3f * w));
            if (SDL_Surface* t = FittedText(text_, "JOKER", 0.16f * h, 0.62f * w)) {
                c.TextInk(t, kGold, w / 2, 0.79f * h);
                SDL_FreeSurface(t);
            }
            break;
        }
        case Sprite::Kind::FalseJoker:
            c.RoundRect(kEdge, 0, radius);
            c.RoundRect(kCream, edge, radius);
            c.Ring(kFalseJoker, w / 2, h / 2, 0.32f * w, std::max(1.0f, 0.07f * w));
            c.Polygon(kFalseJoker, Canvas::Star(w / 2, h / 2 + 0.02f * w, 0.2f * w));
            break;
        // Get lets only numbered faces reach this case. Without a usable font the number is left
        // out, but the rest of the face is still painted.
        default: {
            c.RoundRect(kEdge, 0, radius);
            c.RoundRect(kCream, edge, radius);
            SDL_Color ink = NumberColor(sprite.colorIndex);
            if (SDL_Surface* t = FittedText(text_, std::to_string(sprite.number), 0.56f * h, 0.78f * w)) {
                c.TextInk(t, ink, w / 2, 0.42f * h);
                SDL_FreeSurface(t);
            }
            c.Disc(ink, w / 2, 0.8f * h, std::max(1.0f, 0.06f * w));
            break;
        }
    }
    return c.ToTexture(renderer_);
}

void TileFaceAtlas::DropUnused(std::uint64_t frame, std::uint64_t maxAge) { DropStaleTextures(faces_, frame, maxAge); }
