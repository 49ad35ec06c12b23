#pragma once
#include <array>
#include <vector>
#include "platform/Component.hpp"
#include "table/Tile.hpp"

class GameObject;
class Transform;

// The melds that the seats have opened on the table, per seat index, and their layout.
class OpenManager final : public Component {
public:
    OpenManager() { tileList.reserve(4); subGroupType.reserve(4); }

    float scaleMultiplier = 0.75f;
    float sidePositionOffset = 0.82f;
    float upPositionOffset = 1.0f;
    std::array<Transform*, 4> openTilePoints{};   // meld origins by seat
    std::array<GameObject*, 4> texts{};           // opening labels by seat
    std::vector<int> firstTileSums;               // scene data: four zeros
    std::vector<int> tileSums;                    // scene data: four zeros
    std::vector<std::vector<TileGroup>> tileList;
    std::vector<std::vector<int>> subGroupType;   // 0 run, 1 set, 2 pair

    void OnCreate() override;
    void OnFrame() override;
    // Lays out every meld of the seat with open (and writes its opening label), else its last meld.
    void PlaceTiles(int botLevel, bool open);

private:
    void LayOut(int seat, int g);
};
