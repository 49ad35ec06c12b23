#pragma once
#include "platform/Component.hpp"
#include "table/Tile.hpp"

// A seat's discard spot.
class PassDestination final : public Component {
public:
    int tileCount = 0;
    TileRef lastTile;
};
