#pragma once
#include <string>

// What a sprite shows. The window backend paints each kind itself; no image files are needed.
struct Sprite {
    enum class Kind { None, TileFace, FalseJoker, Joker, TileBack, Box };
    std::string name;
    Kind kind = Kind::None;
    int colorIndex = 0;  // faces: 0 black, 1 blue, 2 red, 3 yellow
    int number = 0;      // faces: 1 to 13
    bool operator==(const Sprite&) const = default;
};
