#pragma once
#include <SDL.h>
#include <cstdint>
#include <vector>

// What one frame draws, in drawing order, snapped to whole pixels. Two equal lists put the same
// pixels on the screen, so the window presents a frame only when its list differs from the one
// last presented. Textures are told apart by their address: a cache only frees a texture after
// it has gone undrawn for many frames, so no texture of the last list can have been freed and
// its address reused.
class DisplayList {
public:
    struct Command {
        enum class Kind : std::uint8_t { Viewport, Clear, Fill, Copy, Line };
        Kind kind = Kind::Fill;
        SDL_Color color{};               // clears, fills and lines
        SDL_Rect rect{};                 // the viewport, a fill, or where a texture goes
        int turn = 0;                    // tenths of a degree, clockwise on the screen, in [0, 3600)
        SDL_Texture* texture = nullptr;  // copies
        SDL_FPoint from{}, to{};         // lines
        bool operator==(const Command& other) const;
    };

    // The pixels a box covers: its edges rounded, so boxes that touch still touch.
    static SDL_Rect Snap(const SDL_FRect& box);
    // A world turn (radians, counter-clockwise) as the list keeps it.
    static int Turn(float radians);

    void Reset() { commands_.clear(); }
    void SetViewport(const SDL_Rect& rect);
    // The whole target, whatever the viewport.
    void Clear(SDL_Color color);
    // Nothing for an empty rectangle. A turned fill turns about the rectangle's centre.
    void Fill(const SDL_Rect& rect, SDL_Color color, int turn = 0);
    void Copy(SDL_Texture* texture, const SDL_Rect& rect, int turn = 0);
    void Line(SDL_FPoint from, SDL_FPoint to, SDL_Color color);

    void Render(SDL_Renderer* renderer) const;
    bool operator==(const DisplayList& other) const { return commands_ == other.commands_; }
    const std::vector<Command>& commands() const { return commands_; }

private:
    std::vector<Command> commands_;
};
