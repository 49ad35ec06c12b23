#pragma once
// Melds put on the table as a hand's openings and lay-offs put them, for tests that look at how
// the table shows them. Header only, so that the window tests can use it as well.
#include <string>
#include <vector>
#include "bot/Bot.hpp"
#include "platform/BoxCollider2D.hpp"
#include "platform/GameObject.hpp"
#include "platform/Scene.hpp"
#include "platform/SpriteRenderer.hpp"
#include "table/GameManager.hpp"
#include "table/OpenManager.hpp"
#include "table/PieceHandler.hpp"

inline bool HasFace(const GameObject* piece, const std::string& color, int number, bool joker) {
    const auto* ph = piece->GetComponent<PieceHandler>();
    return joker ? ph->isOkey : !ph->isOkey && !ph->isFakeOkey && ph->color == color && ph->number == number;
}

// Takes a piece of this face (a joker with `joker`) out of the middle pile or a bot's hand; none
// when neither holds one.
inline GameObject* TakePiece(Scene& scene, const std::string& color, int number, bool joker = false) {
    auto& game = *scene.FindByType<GameManager>();
    for (auto it = game.spawnedPieces.begin(); it != game.spawnedPieces.end(); ++it)
        if (HasFace(*it, color, number, joker)) {
            GameObject* piece = *it;
            game.spawnedPieces.erase(it);
            game.UpdateRemainingTileCount();
            return piece;
        }
    for (Bot* bot : scene.FindAllByType<Bot>())
        for (auto it = bot->botTiles.begin(); it != bot->botTiles.end(); ++it)
            if (HasFace((*it)->Obj, color, number, joker)) {
                GameObject* piece = (*it)->Obj;
                bot->botTiles.erase(it);
                return piece;
            }
    return nullptr;
}

// A new piece of this face, made from the tile template as the set-up makes the pieces.
inline GameObject* NewPiece(Scene& scene, const std::string& color, int number) {
    static const char* const kColors[4] = {"black", "blue", "red", "yellow"};
    int colorIndex = 0;
    for (int c = 0; c < 4; ++c)
        if (color == kColors[c]) colorIndex = c;
    auto& game = *scene.FindByType<GameManager>();
    GameObject& piece = scene.Instantiate(*game.tileTemplate, {0, 0, 0}, Quaternion::Identity());
    piece.name = "Piece" + color + std::to_string(number);
    auto* ph = piece.GetComponent<PieceHandler>();
    ph->color = color;
    ph->number = number;
    piece.GetComponent<SpriteRenderer>()->sprite = game.pieces[static_cast<std::size_t>(colorIndex * 13 + number - 1)];
    return &piece;
}

// Opens a meld of these pieces for the seat as an opening lays it out (the seat's first meld
// writes its opening value); the first `laidBefore` of them then go before its first tile one by
// one, as lay-offs at a meld's start put them. A joker stands for the number its place gives it.
inline void PutMeld(Scene& scene, int seat, const std::vector<GameObject*>& pieces, int laidBefore = 0) {
    auto& open = *scene.FindByType<OpenManager>();
    auto record = [&](std::size_t i) {
        const auto* ph = pieces[i]->GetComponent<PieceHandler>();
        int number = ph->number;
        if (ph->isOkey)
            for (std::size_t k = 0; k < pieces.size(); ++k)
                if (const auto* other = pieces[k]->GetComponent<PieceHandler>(); !other->isOkey) {
                    number = other->number + static_cast<int>(i) - static_cast<int>(k);
                    break;
                }
        return MakeTile(pieces[i], ph->color, number);
    };
    TileGroup meld;
    for (std::size_t i = static_cast<std::size_t>(laidBefore); i < pieces.size(); ++i) meld.push_back(record(i));
    open.tileList[seat].push_back(meld);
    open.subGroupType[seat].push_back(0);
    open.PlaceTiles(seat, open.tileList[seat].size() == 1);
    TileGroup& placed = open.tileList[seat].back();
    const float step = open.sidePositionOffset * open.scaleMultiplier;
    for (int i = laidBefore - 1; i >= 0; --i) {
        const Transform& anchor = placed.front()->Obj->transform;
        GameObject* piece = pieces[static_cast<std::size_t>(i)];
        piece->SetActive(true);
        piece->transform.position = anchor.position - anchor.right() * step;
        piece->transform.rotation = anchor.rotation;
        piece->transform.localScale = anchor.localScale;
        if (auto* box = piece->GetComponent<BoxCollider2D>()) box->enabled = false;
        placed.insert(placed.begin(), record(static_cast<std::size_t>(i)));
    }
}
