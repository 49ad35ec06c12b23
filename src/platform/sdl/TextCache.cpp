/*
 * Renders text with SDL_ttf into textures and keeps them in a map, so a repeated request with the
 * same look is a lookup. Get stamps an entry with the caller's frame number on each hit, and
 * DropUnused passes the map on for dropping by that age. Font resizes two shared handles, so each
 * user asks for its size right before rendering.
 */
#include "platform/sdl/TextCache.hpp"
#include "platform/sdl/DropStaleTextures.hpp"

namespace {
// Opened at this size; every use sets its own.
constexpr int kOpenSize = 32;
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, const std::string& regularPath, const std::string& boldPath)
    : renderer_(renderer) {
    regular_ = TTF_OpenFont(regularPath.c_str(), kOpenSize);
    bold_ = TTF_OpenFont(boldPath.c_str(), kOpenSize);
    // A fallback opens the file a second time instead of sharing the pointer: each handle keeps
    // its own size, and the destructor closes both.
    if (!bold_ && regular_) bold_ = TTF_OpenFont(regularPath.c_str(), kOpenSize);
    if (!regular_ && bold_) regular_ = TTF_OpenFont(boldPath.c_str(), kOpenSize);
    regularSize_ = boldSize_ = kOpenSize;
}

TextCache::~TextCache() {
    for (auto& [key, entry] : entries_) SDL_DestroyTexture(entry.texture);
    if (regular_) TTF_CloseFont(regular_);
    if (bold_) TTF_CloseFont(bold_);
}

TTF_Font* TextCache::Font(bool bold, int pixelSize) {
    TTF_Font* font = bold ? bold_ : regular_;
    // A reference, so the new size is recorded for the handle it was set on, and only once SDL_ttf
    // has accepted it.
    int& current = bold ? boldSize_ : regularSize_;
    if (!font || pixelSize < 1) return nullptr;
    // At the default 72 dpi a point is a pixel.
    if (current != pixelSize && TTF_SetFontSize(font, pixelSize) == 0) current = pixelSize;
    return font;
}

const TextCache::Entry* TextCache::Get(const std::string& text, int pixelSize, SDL_Color color, bool bold,
                                       Align align, std::uint64_t frame) {
    if (text.empty() || pixelSize < 1) return nullptr;
    std::uint32_t rgba = static_cast<std::uint32_t>(color.r) << 24 | static_cast<std::uint32_t>(color.g) << 16 |
                         static_cast<std::uint32_t>(color.b) << 8 | color.a;
    Key key{text, pixelSize, rgba, bold, align};
    if (auto found = entries_.find(key); found != entries_.end()) {
        found->second.lastUsed = frame;
        return &found->second;
    }
    TTF_Font* font = Font(bold, pixelSize);
    if (!font) return nullptr;
    // Glyphs are rendered opaque because the colour's alpha goes on the whole texture below; using
    // it here too would fade the text twice.
    SDL_Color opaque{color.r, color.g, color.b, 255};
    SDL_Surface* surface = nullptr;
    if (text.find('\n') != std::string::npos) {
        TTF_SetFontWrappedAlign(font, align == Align::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                      : align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_CENTER);
        // Wrap length 0 breaks lines only at the newlines.
        surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), opaque, 0);
    } else {
        surface = TTF_RenderUTF8_Blended(font, text.c_str(), opaque);
    }
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    Entry entry{texture, surface->w, surface->h, frame};
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(texture, color.a);
    // Map nodes stay put, so the returned pointer survives later inserts, until its entry is
    // dropped.
    return &entries_.emplace(std::move(key), entry).first->second;
}

void TextCache::DropUnused(std::uint64_t frame, std::uint64_t maxAge) { DropStaleTextures(entries_, frame, maxAge); }
