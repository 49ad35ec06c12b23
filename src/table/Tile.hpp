#pragma once
#include <memory>
#include <string>
#include <vector>

class GameObject;

// The hand logic's record of one tile. Records are shared and compared by identity:
// two records of equal colour and number are still two records.
class Tile {
public:
    Tile() = default;
    GameObject* Obj = nullptr;
    std::string Color;
    int Number = 0;
};

using TileRef = std::shared_ptr<Tile>;
using TileGroup = std::vector<TileRef>;

inline TileRef MakeTile(GameObject* obj, std::string color, int number) {
    auto t = std::make_shared<Tile>();
    t->Obj = obj;
    t->Color = std::move(color);
    t->Number = number;
    return t;
}

// Removes that very record (the first occurrence), never another record of the same piece.
inline bool RemoveRecord(std::vector<TileRef>& list, const TileRef& record) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (*it == record) { list.erase(it); return true; }
    return false;
}

inline bool ContainsRecord(const std::vector<TileRef>& list, const TileRef& record) {
    for (auto& t : list)
        if (t == record) return true;
    return false;
}
