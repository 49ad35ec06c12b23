/*
 * Prepares a hand and then serves as shared table state. OnStart reads the match object, spawns
 * two copies of each face, chooses the indicator and the okeys, shuffles the pile and deals to the
 * player and the bots. Until the shuffle, a piece's index in spawnedPieces encodes its colour and
 * number, so the steps depend on their order. Later calls lay the player's tiles out on the rack.
 */
#include "table/GameManager.hpp"
#include "bot/Bot.hpp"
#include "platform/Button.hpp"
#include "platform/Engine.hpp"
#include "platform/Label.hpp"
#include "platform/Random.hpp"
#include "platform/SpriteRenderer.hpp"
#include "platform/KeyValueStore.hpp"
#include "platform/Time.hpp"
#include "player/Player.hpp"
#include "table/DontDestroy.hpp"
#include "table/FloatText.hpp"
#include "table/IstakaDestination.hpp"
#include "table/PieceHandler.hpp"

namespace {
void Write(GameObject* labelObject, const std::string& text) {
    if (!labelObject) return;
    if (auto* label = labelObject->GetComponent<Label>()) label->SetText(text);
}
const char* const kColors[] = {"black", "blue", "red", "yellow"};
}  // namespace

void GameManager::OnStart() {
    auto& scene = Engine::Current().scene();
    player = scene.FindByType<Player>();
    dontDestroy = scene.FindByType<DontDestroy>();
    // Runs for the life of the table and rewrites the score labels every second; dontDestroy has
    // to be set first because the sequence reads the totals through it.
    StartSequence(UpdateScore());
    for (int i = 0; i < 3; ++i)
        if (i < static_cast<int>(dontDestroy->selectedNames.size())) Write(names[i], dontDestroy->selectedNames[i]);

    int hand = dontDestroy->gameCount;
    if (hand == 9) { Write(gameCountUI, "3. Riziko eli"); rizikoGame = true; }
    else if (hand == 5) { Write(gameCountUI, "2. Riziko eli"); rizikoGame = true; }
    else if (hand == 1) { Write(gameCountUI, "1. Riziko eli"); rizikoGame = true; }
    else Write(gameCountUI, std::to_string(hand) + ". El");

    bots = scene.FindAllByType<Bot>();
    // The two copies of a face end up side by side, so 53 faces give 106 pieces: 0 to 103 are
    // numbered tiles and 104 and 105 the false jokers. SetPieceHandler and ArrangeOkeyAndFakeOkey
    // both compute from this layout.
    duplicatedPieces = DuplicateElements(pieces);
    spawnedPieces.reserve(duplicatedPieces.size());
    for (const Sprite& face : duplicatedPieces) {
        GameObject& piece = scene.Instantiate(*tileTemplate, {1.1f, 0, zOffset}, Quaternion::Identity());
        if (auto* sprite = piece.GetComponent<SpriteRenderer>()) sprite->sprite = face;
        piece.name = "Piece" + face.name;
        zOffset -= 0.001f;
        // Reads pieceCount as this piece's index, so the count may go up only afterwards.
        SetPieceHandler(piece);
        ++pieceCount;
        spawnedPieces.push_back(&piece);
    }
    // Must come before the shuffle, since it finds tiles by their index in the unshuffled list.
    ArrangeOkeyAndFakeOkey();
    ShuffleMid();
    DistributePieces();
}

void GameManager::OnQuit() {
    Store::DeleteKey("currentPlayerIndex");
    Store::Save();
}

Sequence GameManager::UpdateScore() {
    while (true) {
        for (int seat = 0; seat < 4; ++seat)
            if (seat < static_cast<int>(dontDestroy->playerScores.size()))
                Write(texts[seat], FloatText(dontDestroy->playerScores[seat]));
        co_await WaitSeconds(1);
    }
}

void GameManager::SetPieceHandler(GameObject& piece) {
    auto* ph = piece.GetComponent<PieceHandler>();
    int c = pieceCount;
    if (c >= 104) {
        ph->isFakeOkey = true;
        return;
    }
    // Each colour spans 26 indices, two per number. Index 57 gives 57 / 26 = 2, red, and (57 % 26)
    // / 2 + 1 = 3, so it is a red 3.
    ph->color = kColors[c / 26];
    ph->number = (c % 26) / 2 + 1;
}

// Marks two pieces as okeys. In a riziko hand these are the false jokers themselves and no
// indicator leaves the pile; otherwise a random numbered tile becomes the indicator, and both
// copies of the next number in its colour become okeys.
void GameManager::ArrangeOkeyAndFakeOkey() {
    if (rizikoGame) {
        SetOkey(*spawnedPieces[104]);
        SetOkey(*spawnedPieces[105]);
        return;
    }
    int i = Random::Range(0, 104);
    okey = spawnedPieces[i];
    okey->transform.position = {2.9f, 0, 0};
    // Positions 24 and 25 are the two 13s of a colour, whose successor wraps round to the 1s at
    // positions 0 and 1. Elsewhere the parity of i tells which copy was drawn: for i = 57, a red
    // 3, the okeys are 59 and 58, the two red 4s.
    int r = i % 26;
    if (r == 25) { SetOkey(*spawnedPieces[i - 25]); SetOkey(*spawnedPieces[i - 24]); }
    else if (r == 24) { SetOkey(*spawnedPieces[i - 24]); SetOkey(*spawnedPieces[i - 23]); }
    else { SetOkey(*spawnedPieces[i + 2]); SetOkey(*spawnedPieces[i % 2 == 1 ? i + 1 : i + 3]); }

    auto* indicator = okey->GetComponent<PieceHandler>();
    // The okeys were picked by index above, so the erase, which shifts later pieces down by one,
    // has to come after that.
    spawnedPieces.erase(spawnedPieces.begin() + i);
    UpdateRemainingTileCount();
    int next = indicator->number == 13 ? 1 : indicator->number + 1;
    // The indicator came from the first 104, so the false jokers are still the last two elements.
    // They take on the okey's colour and number, with 13 followed by 1.
    for (std::size_t k = spawnedPieces.size() - 2; k < spawnedPieces.size(); ++k) {
        auto* fake = spawnedPieces[k]->GetComponent<PieceHandler>();
        fake->color = indicator->color;
        fake->number = next;
    }
}

// Only the flag and the face change; the piece keeps its own colour and number.
void GameManager::SetOkey(GameObject& piece) {
    piece.GetComponent<PieceHandler>()->isOkey = true;
    if (auto* sprite = piece.GetComponent<SpriteRenderer>()) sprite->sprite = okeyCover;
}

// Swaps each position with a random one from itself to the end. The range includes i, so an
// element may stay where it is.
template <class T>
void GameManager::ShuffleList(std::vector<T>& list) {
    int count = static_cast<int>(list.size());
    for (int i = 0; i < count; ++i) {
        int j = Random::Range(i, count);
        std::swap(list[i], list[j]);
    }
}

void GameManager::ShuffleMid() {
    ShuffleList(spawnedPieces);
    // Restacks the pile in its new order: each piece gets a smaller z than the one before, which
    // puts the last element on top. zOffset carries on from the spawn loop rather than starting
    // over.
    for (GameObject* piece : spawnedPieces) {
        piece->transform.position = {1.1f, 0, zOffset};
        zOffset -= 0.001f;
    }
}

// Deals by random index and erases each dealt piece from the pile, so no piece goes out twice.
// With 14 rack slots and three bots, 56 pieces leave the pile: 49 of 105 remain, or 50 of 106 in a
// riziko hand.
void GameManager::DistributePieces() {
    for (int t = 0; t < 14 && t < static_cast<int>(istakaDestinations.size()); ++t) {
        int k = Random::Range(0, static_cast<int>(spawnedPieces.size()));
        GameObject* piece = spawnedPieces[k];
        istakaDestinations[t]->GetComponent<IstakaDestination>()->SetPiece(piece);
        auto* ph = piece->GetComponent<PieceHandler>();
        player->CreateTile(piece, ph->color, ph->number);
        spawnedPieces.erase(spawnedPieces.begin() + k);
        UpdateRemainingTileCount();
    }
    for (Bot* bot : bots) {
        for (int n = 0; n < 14; ++n) {
            int k = Random::Range(0, static_cast<int>(spawnedPieces.size()));
            GameObject* piece = spawnedPieces[k];
            auto* ph = piece->GetComponent<PieceHandler>();
            bot->botTiles.push_back(MakeTile(piece, ph->color, ph->number));
            // Bot tiles stay hidden until OpenManager activates them when it lays out a meld.
            piece->SetActive(false);
            spawnedPieces.erase(spawnedPieces.begin() + k);
            UpdateRemainingTileCount();
        }
    }
}

void GameManager::UpdateRemainingTileCount() {
    Write(remainingTileCountUI, std::to_string(spawnedPieces.size()));
}

void GameManager::OpenPlacementButton() {
    if (seriDizBtn) seriDizBtn->interactable = true;
    if (ciftDizBtn) ciftDizBtn->interactable = true;
}

void GameManager::RemoveAllPiece() {
    for (GameObject* slot : istakaDestinations) slot->GetComponent<IstakaDestination>()->RemovePiece();
}

void GameManager::TaslariYerlestir(const std::vector<TileGroup>& playerTiles,
                                   const std::vector<TileRef>& seriyeGiremeyenlerListesi) {
    // Clears every slot first, so that slots the new arrangement skips do not keep their former
    // piece.
    RemoveAllPiece();
    const std::size_t slots = istakaDestinations.size();
    auto put = [&](std::size_t slot, const TileRef& tile) {
        if (slot < slots) istakaDestinations[slot]->GetComponent<IstakaDestination>()->SetPiece(tile->Obj);
    };
    // The extra step after each group leaves one empty slot as a gap: groups of 3 and 4 tiles take
    // slots 0-2 and 4-7, and the next begins at 9. Tiles past the last slot are not placed,
    // because put ignores such indices.
    std::size_t cursor = 0;
    for (const TileGroup& group : playerTiles) {
        for (std::size_t k = 0; k < group.size(); ++k) put(cursor + k, group[k]);
        cursor += group.size() + 1;
    }
    // Leftovers fill the rack from its last slot backwards.
    for (std::size_t k = 0; k < seriyeGiremeyenlerListesi.size() && k < slots; ++k)
        put(slots - 1 - k, seriyeGiremeyenlerListesi[k]);
}
