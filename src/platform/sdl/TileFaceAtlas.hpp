#pragma once
#include <SDL.h>
#include <cstdint>
#include <map>
#include <tuple>
#include "platform/Sprite.hpp"

class TextCache;

// Tile faces painted at the exact pixel size they are shown at, so they stay crisp at any
// window size. Faces not drawn for a while (an old size after a resize) are dropped.
class TileFaceAtlas {
public:
    // The colours the faces are made of; the window test reads them back.
    static constexpr SDL_Color kCream{245, 239, 220, 255};
    static constexpr SDL_Color kEdge{176, 166, 138, 255};
    static constexpr SDL_Color kBack{47, 79, 122, 255};
    static constexpr SDL_Color kBackEdge{28, 48, 78, 255};
    static constexpr SDL_Color kBackLine{110, 140, 186, 255};
    static constexpr SDL_Color kGold{212, 160, 23, 255};
    static constexpr SDL_Color kJokerStar{198, 40, 40, 255};
    static constexpr SDL_Color kFalseJoker{27, 94, 32, 255};
    static SDL_Color NumberColor(int colorIndex);

    TileFaceAtlas(SDL_Renderer* renderer, TextCache& text) : renderer_(renderer), text_(text) {}
    ~TileFaceAtlas();
    TileFaceAtlas(const TileFaceAtlas&) = delete;
    TileFaceAtlas& operator=(const TileFaceAtlas&) = delete;

    // Null for kinds that are not tiles, or a size below two pixels.
    SDL_Texture* Get(const Sprite& sprite, int width, int height, std::uint64_t frame);
    void DropUnused(std::uint64_t frame, std::uint64_t maxAge);
    std::size_t size() const { return faces_.size(); }

private:
    using Key = std::tuple<int, int, int, int, int>;  // kind, colour, number, width, height
    struct Face {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
    };
    SDL_Texture* Paint(const Sprite& sprite, int width, int height);

    SDL_Renderer* renderer_;
    TextCache& text_;
    std::map<Key, Face> faces_;
};
