#pragma once
#include <SDL.h>
#include <cstdint>

// Frees the textures of a cache whose entries have not been drawn for more than maxAge frames.
// Entries carry a `texture` and the frame they were `lastUsed`.
template <class Map>
void DropStaleTextures(Map& entries, std::uint64_t frame, std::uint64_t maxAge) {
    for (auto it = entries.begin(); it != entries.end();) {
        if (frame - it->second.lastUsed > maxAge) {
            SDL_DestroyTexture(it->second.texture);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}
