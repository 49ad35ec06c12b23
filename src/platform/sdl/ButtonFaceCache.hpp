#pragma once
#include <SDL.h>
#include <cstdint>
#include <map>
#include <tuple>

// Button bodies (a rounded rectangle with a darker rim) painted once per pixel size and colour:
// a copy costs far less than filling the rounded shape every frame in software.
class ButtonFaceCache {
public:
    explicit ButtonFaceCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~ButtonFaceCache();
    ButtonFaceCache(const ButtonFaceCache&) = delete;
    ButtonFaceCache& operator=(const ButtonFaceCache&) = delete;

    // Null below two pixels a side.
    SDL_Texture* Get(int width, int height, SDL_Color body, SDL_Color rim, std::uint64_t frame);
    void DropUnused(std::uint64_t frame, std::uint64_t maxAge);

private:
    using Key = std::tuple<int, int, std::uint32_t, std::uint32_t>;
    struct Face {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
    };
    SDL_Renderer* renderer_;
    std::map<Key, Face> faces_;
};
