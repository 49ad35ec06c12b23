/*
 * Lays the melds of each seat out on the table and classifies them. tileList and subGroupType run
 * in parallel by seat and meld index, and LayOut writes into an existing code entry, so whoever
 * adds a meld must add its entry before calling PlaceTiles. Pressing d logs the whole state.
 */
#include "table/OpenManager.hpp"
#include "platform/BoxCollider2D.hpp"
#include "platform/GameObject.hpp"
#include "platform/Input.hpp"
#include "platform/Label.hpp"
#include "platform/Log.hpp"
#include "table/PieceHandler.hpp"

void OpenManager::OnCreate() {
    // Gives each seat an empty list, so that indexing by seat is valid from here on.
    for (int i = 0; i < 4; ++i) {
        tileList.emplace_back();
        subGroupType.emplace_back();
    }
}

void OpenManager::PlaceTiles(int botLevel, bool open) {
    if (open) {
        Log::Info("bot level: " + std::to_string(botLevel));
        GameObject* labelObject = texts[botLevel];
        Label* label = labelObject ? labelObject->GetComponent<Label>() : nullptr;
        if (!labelObject) Log::Error("First Tile Sum UI is null");
        else if (!label) Log::Error("First Tile Sum UI has no text component");
        if (label) label->SetText(std::to_string(firstTileSums[botLevel]));
        for (int g = 0; g < static_cast<int>(tileList[botLevel].size()); ++g) LayOut(botLevel, g);
    } else if (!tileList[botLevel].empty()) {
        // Earlier melds keep the places they already have; a seat without melds is left alone.
        LayOut(botLevel, static_cast<int>(tileList[botLevel].size()) - 1);
    }
}

void OpenManager::LayOut(int seat, int g) {
    const Transform& origin = *openTilePoints[seat];
    const TileGroup& meld = tileList[seat][g];
    int& code = subGroupType[seat][g];
    const float s = scaleMultiplier;
    for (std::size_t t = 0; t < meld.size(); ++t) {
        GameObject* piece = meld[t]->Obj;
        // A bot's pieces have been inactive since the deal.
        piece->SetActive(true);
        // Tiles advance along the origin's right axis and melds along its up axis. With the
        // default values, the third tile of the second meld lies 0.75 * 0.82 * 2 = 1.23 to the
        // right and 0.75 up.
        piece->transform.position = origin.position + origin.right() * (s * sidePositionOffset * static_cast<float>(t)) +
                                    origin.up() * (upPositionOffset * s * static_cast<float>(g));
        piece->transform.rotation = origin.rotation;
        piece->transform.localScale = {s, s, s};
        // With its collider off, a laid tile no longer takes a press.
        if (auto* box = piece->GetComponent<BoxCollider2D>()) box->enabled = false;

        // The type code follows the last tile whose test decides one.
        const Tile& test = *meld[t];
        // Okeys are skipped in the comparison, but one can still be the test tile. In red 5, red 6
        // and an okey that is a blue 9, the first two tests give 0; the okey's test matches
        // neither colour nor number, so the code stays 0.
        bool sameColor = true, sameNumber = true;
        for (auto& tile : meld) {
            if (tile->Obj->GetComponent<PieceHandler>()->isOkey) continue;
            if (tile->Color != test.Color) sameColor = false;
            if (tile->Number != test.Number) sameNumber = false;
        }
        // Two tiles count as a pair whatever their colours and numbers, which also covers a pair
        // completed by an okey.
        if (meld.size() == 2) code = 2;
        else if (sameColor) code = sameNumber ? 2 : 0;
        else if (sameNumber) code = 1;
    }
}

void OpenManager::OnFrame() {
    if (!Input::GetKeyDown('d')) return;
    Log::Info("Tile List:");
    for (int seat = 0; seat < 4; ++seat) {
        Log::Info("Group:");
        for (std::size_t g = 0; g < tileList[seat].size(); ++g) {
            Log::Info("SubGroup: Type: " + std::to_string(subGroupType[seat][g]));
            for (auto& tile : tileList[seat][g]) Log::Info(tile->Color + " " + std::to_string(tile->Number));
        }
    }
}
