/*
 * Plays a computer seat's turn: draw, lay melds, add a tile to a meld on the table, discard.
 * BotTurn starts TurnSequence, which draws and waits, then starts PlayTile, whose steps are spread
 * over frames. botTiles is the hand, and ArrangeTiles must run after it changes, before
 * strongGroups, weakGroups and nonSequentialTiles are used again. Melds on the table live in
 * OpenManager, where tileList and subGroupType share their indexes. OnPhysicsStep slides the
 * pieces meanwhile and decides nothing about the play.
 */
#include "bot/Bot.hpp"
#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/Log.hpp"
#include "player/Player.hpp"
#include "platform/BoxCollider2D.hpp"
#include "platform/Random.hpp"
#include "platform/Time.hpp"
#include "table/DontDestroy.hpp"
#include "table/FloatText.hpp"
#include "table/IstakaDestination.hpp"
#include "table/GameManager.hpp"
#include "table/OpenManager.hpp"
#include "table/PassDestination.hpp"
#include "table/PieceHandler.hpp"
#include "table/TurnSystem.hpp"

namespace {
// The piece's flag decides, not the record's colour or number, so each tile's object must carry a
// PieceHandler.
bool IsJoker(const TileRef& t) { return t->Obj->GetComponent<PieceHandler>()->isOkey; }

// Gives the tile from which a meld's colour or number can be read, since a joker stands for
// another tile. It is null for a meld of jokers alone, which IsIslek and TryLayOff skip.
const Tile* FirstNonJoker(const TileGroup& meld) {
    for (auto& t : meld)
        if (!IsJoker(t)) return t.get();
    return nullptr;
}
}  // namespace

void Bot::OnStart() {
    auto& scene = Engine::Current().scene();
    player = scene.FindByType<Player>();
    turnSystem = scene.FindByType<TurnSystem>();
    gameManager = scene.FindByType<GameManager>();
    openManager = scene.FindByType<OpenManager>();
    dontDestroy = scene.FindByType<DontDestroy>();
    scoreMultiplier = gameManager->rizikoGame ? 1.0f : 0.5f;
    // Decided from the hand as it stands here, so botTiles must already be dealt; an empty hand
    // counts no pairs.
    if (FindDoubleCount() >= 3) isDouble = true;
}

// Compares each two tiles once, because j starts after i: red 5, red 5, blue 5 gives 1. Three
// equal tiles would give 3.
int Bot::FindDoubleCount() const {
    int count = 0;
    for (std::size_t i = 0; i < botTiles.size(); ++i)
        for (std::size_t j = i + 1; j < botTiles.size(); ++j)
            if (botTiles[i]->Color == botTiles[j]->Color && botTiles[i]->Number == botTiles[j]->Number) ++count;
    return count;
}

// A tile is islek when it is a joker or when a meld of some seat, this bot's included, could use
// it. The meld's code picks the rule: 0 is a run in one colour, 1 a set of one number in different
// colours, 2 a pair. It changes nothing, so it may be asked repeatedly.
bool Bot::IsIslek(const TileRef& _tile) const {
    const PieceHandler& ph = *_tile->Obj->GetComponent<PieceHandler>();
    if (ph.isOkey) return true;
    for (int seat = 0; seat < 4; ++seat) {
        const auto& melds = openManager->tileList[seat];
        for (std::size_t g = 0; g < melds.size(); ++g) {
            const TileGroup& meld = melds[g];
            const Tile* first = FirstNonJoker(meld);
            if (!first) continue;
            bool hasJoker = false;
            for (auto& t : meld) hasJoker = hasJoker || IsJoker(t);
            switch (openManager->subGroupType[seat][g]) {
                case 0: {
                    if (first->Color != ph.color) break;
                    for (auto& t : meld)
                        if (IsJoker(t) && t->Number == _tile->Number) return true;
                    int low = meld.front()->Number, high = meld.back()->Number;
                    // For a run 5-6-7, tile 4 fits in front (5 == 4 + 1) and tile 8 behind (8 == 7
                    // + 1). The bounds keep a run that starts at 1 or ends at 13 from growing past
                    // that end.
                    if (low >= 2 && low == ph.number + 1) return true;
                    if (high <= 12 && ph.number == high + 1) return true;
                    break;
                }
                case 1: {
                    bool colorFree = true;
                    for (auto& t : meld)
                        if (!IsJoker(t) && t->Color == ph.color) colorFree = false;
                    // Three tiles leave room for a fourth colour; a set of four has room only
                    // where a joker fills a place.
                    bool sizeFits = meld.size() == 3 || (meld.size() == 4 && hasJoker);
                    if (colorFree && _tile->Number == first->Number && sizeFits) return true;
                    break;
                }
                case 2:
                    if (hasJoker && first->Color == _tile->Color && first->Number == _tile->Number) return true;
                    break;
                default:
                    break;
            }
        }
    }
    return false;
}

void Bot::FineIfIslek(const TileRef& _tile) {
    Log::Info(_tile->Obj->name + " is islek: " + (IsIslek(_tile) ? "True" : "False"));
    // Adds 250 to this seat's score, or 500 in a riziko game.
    if (IsIslek(_tile)) dontDestroy->playerScores[botLevel] += scoreMultiplier * 500;
}


void Bot::BotTurn() { StartSequence(TurnSequence()); }

Sequence Bot::TurnSequence() {
    co_await WaitSeconds(1);
    Log::Info("Bot's turn");
    DrawTile();
    ArrangeTiles();
    DebugBotTiles();
    // After a draw at an empty pile only the reading and the dump still run.
    if (handEnded) co_return;
    co_await WaitSeconds(Random::Range(1.5f, 3.0f));
    Log::Info("Bot is playing");
    StartSequence(PlayTile());
}

// Each step falls at the end of its own frame; a step that ends the hand ends the turn.
Sequence Bot::PlayTile() {
    OpenTiles();
    co_await WaitEndOfFrame();
    // Does nothing while two or more tiles are left. It runs after OpenTiles and again after Isle
    // because either can shrink the hand to its last tile.
    EndGame();
    if (handEnded) co_return;
    co_await WaitEndOfFrame();
    Isle();
    if (handEnded) co_return;
    co_await WaitEndOfFrame();
    EndGame();
    if (handEnded) co_return;
    co_await WaitEndOfFrame();
    passTurn();
}

void Bot::EndHand(int endType) {
    // The sequences test this after the steps that can end the hand; without it PlayTile would go
    // on to discard and pass the turn in a finished hand.
    handEnded = true;
    turnSystem->EndGame(botLevel, endType);
}

PassDestination* Bot::OwnSpot() {
    GameObject* spot = passDestination ? passDestination->gameObject() : nullptr;
    return spot ? spot->GetComponent<PassDestination>() : nullptr;
}

void Bot::ShowDrawCover(bool shown) {
    if (GameObject* cover = drawCover ? drawCover->gameObject() : nullptr) cover->SetActive(shown);
}

// Draws one tile, from the middle or from the previous discard. Before opening, the bot draws only
// from the middle; afterwards it takes a discarded joker at once, and a hand not playing pairs
// weighs a plain discard by trial.
void Bot::DrawTile() {
    if (gameManager->spawnedPieces.empty()) {
        Log::Info("No more tiles to draw!");
        EndHand(3);
        return;
    }
    if (!isOpened) {
        DrawFromMiddle(true);
        return;
    }
    PassDestination& spot = *preDestination->GetComponent<PassDestination>();
    TileRef discard = spot.lastTile;
    const bool humanPlaysPairs = botLevel == 1 && player->openedDouble;
    if (discard && !humanPlaysPairs) {
        if (IsJoker(discard)) {
            TakeDiscard(discard, spot);
            return;
        }
        if (!isDouble) {
            // The trial puts the discard in the hand, regroups, and compares the sums. The discard
            // stays only if the sum rises; an equal sum is not enough.
            const int before = CalculateTileSum(false);
            botTiles.push_back(discard);
            ArrangeTiles();
            const int after = CalculateTileSum(false);
            if (after > before) {
                Log::Info(std::to_string(discard->Number) + "multiplied by " + FloatText(scoreMultiplier));
                // Taking the tile adds to the score of the seat before: a discarded 8 adds 0.5 *
                // 10 * 8 = 40, or 80 in a riziko game.
                dontDestroy->playerScores[botLevel - 1] += scoreMultiplier * 10 * static_cast<float>(discard->Number);
                TakeDiscard(discard, spot);
            } else {
                // The groups were built with the discard in the hand; TurnSequence regroups right
                // after the draw, before PlayTile uses them.
                RemoveRecord(botTiles, discard);
                DrawFromMiddle(false);
            }
            return;
        }
    }
    // No discard to weigh (the human plays pairs, nothing was discarded, or a pairs hand
    // facing a plain tile): drawing nothing would leave the bot a tile short every turn.
    DrawFromMiddle(true);
}

// The pile must not be empty, because back() is then undefined; DrawTile checks this before either
// call.
void Bot::DrawFromMiddle(bool logDraw) {
    // A discard not taken is dead.
    preDestination->GetComponent<PassDestination>()->lastTile = nullptr;
    GameObject* piece = gameManager->spawnedPieces.back();
    // A piece in the bot's hand stays hidden until passTurn or TryLayOff shows it again.
    piece->SetActive(false);
    gameManager->spawnedPieces.pop_back();
    gameManager->UpdateRemainingTileCount();
    const PieceHandler& ph = *piece->GetComponent<PieceHandler>();
    botTiles.push_back(MakeTile(piece, ph.color, ph.number));
    // The cover starts at the origin, and OnPhysicsStep slides it to the bot's seat.
    drawCover->position = {0, 0, 0};
    ShowDrawCover(true);
    drawAnimPlaying = true;
    if (logDraw) Log::Info("Draw from mid");
}

void Bot::TakeDiscard(const TileRef& discard, PassDestination& spot) {
    // After a trial in DrawTile the discard is already in the hand, while a joker is not; without
    // the test the trial tile would be held twice.
    if (!ContainsRecord(botTiles, discard)) botTiles.push_back(discard);
    discard->Obj->SetActive(false);
    spot.lastTile = nullptr;
    drawCover->position = preDestination->transform.position;
    ShowDrawCover(true);
    drawAnimPlaying = true;
}

// The hand is over at one tile, which serves as the closing discard, or at none. A last joker
// gives type 2; otherwise a pairs hand gives 1 and any other hand 0. With more tiles endType stays
// -1 and nothing happens.
void Bot::EndGame() {
    int endType = -1;
    if (botTiles.size() == 1) endType = IsJoker(botTiles.front()) ? 2 : (isDouble ? 1 : 0);
    else if (botTiles.empty()) endType = isDouble ? 1 : 0;
    if (endType >= 0) EndHand(endType);
}

// Discards one tile and hands over the turn. It looks among the loose tiles first, then the weak
// groups, and breaks a strong group only when both lists are empty. Islek tiles are passed over
// because discarding one adds to the bot's own score.
void Bot::passTurn() {
    ArrangeTiles();
    randomTile = nullptr;

    TileRef choice;
    if (!nonSequentialTiles.empty()) {
        for (auto& t : nonSequentialTiles)
            if (!IsIslek(t)) { choice = t; break; }
    } else if (!weakGroups.empty()) {
        // The last weak group with a playable tile gives the discard.
        for (auto& group : weakGroups)
            for (auto& t : group)
                if (!IsIslek(t)) { choice = t; break; }
    } else {
        for (auto& group : strongGroups)
            for (auto& t : group)
                if (!IsIslek(t)) {
                    choice = t;
                    Log::Warning("Strong tile is passed !?");
                    break;
                }
    }
    // Reached when each tile looked at was islek. A tile must still go, so the first in the hand
    // does, and FineIfIslek applies to it as to any other.
    if (!choice && !botTiles.empty()) choice = botTiles.front();

    if (choice) {
        randomTile = choice;
        RemoveRecord(botTiles, choice);
        FineIfIslek(choice);
        GameObject* piece = choice->Obj;
        piece->SetActive(true);
        PassDestination& spot = *OwnSpot();
        spot.tileCount += 1;
        spot.lastTile = choice;
        // The count is already raised, so the first discard gets z 0.149 and the fourth 0.146;
        // each later piece gets its own depth instead of sharing one.
        offset = {0, 0, 0.15f - 0.001f * static_cast<float>(spot.tileCount)};
        const Vector3 seat = transform().position;
        // The piece starts at the bot's seat and keeps its own z; the slide to the discard spot
        // begins there.
        piece->transform.position = {seat.x, seat.y, piece->transform.position.z};
        passAnimPlaying = true;
    }
    turnSystem->NextTurn();
    Log::Info("Passing turn");
}

// Moves one animation per physics step, the discard before the draw cover. A piece within 0.01 of
// its target is snapped onto it, which ends that animation.
void Bot::OnPhysicsStep() {
    const float step = animSpeed * Time::fixedDeltaTime();
    auto move = [step](Transform& moved, Vector3 target) {
        moved.position = Vector3::MoveTowards(moved.position, target, step);
        if (Vector3::Distance(moved.position, target) >= 0.01f) return false;
        moved.position = target;
        return true;
    };
    if (passAnimPlaying) {
        // passTurn clears randomTile before it chooses, so a slide with no tile simply stops.
        if (!randomTile || move(randomTile->Obj->transform, passDestination->position + offset)) passAnimPlaying = false;
    } else if (drawAnimPlaying) {
        if (move(*drawCover, transform().position)) {
            drawAnimPlaying = false;
            ShowDrawCover(false);
        }
    }
}

// Lays the strong groups on the table. A bot that has opened adds new groups without a minimum;
// one that has not must first meet the opening rule for its kind of hand, and an early return
// leaves hand and table unchanged.
void Bot::OpenTiles() {
    auto& melds = openManager->tileList[botLevel];
    auto& codes = openManager->subGroupType[botLevel];
    auto logCounts = [this] {
        Log::Info("Strong Groups: " + std::to_string(strongGroups.size()));
        Log::Info("Weak Groups: " + std::to_string(weakGroups.size()));
        Log::Info("Non-Sequential Tiles: " + std::to_string(nonSequentialTiles.size()));
    };
    // The groups go to the table as they are; the next reading makes new ones.
    const std::vector<TileGroup> groupsToAdd = strongGroups;
    // Laid tiles must leave the hand, since EndGame goes by the size of botTiles.
    auto removeMoved = [this, &groupsToAdd] {
        for (auto& group : groupsToAdd)
            for (auto& t : group) RemoveRecord(botTiles, t);
    };

    if (isOpened) {
        if (groupsToAdd.empty()) return;
        const int value = CalculateTileSum(isDouble);
        logCounts();
        openManager->tileSums[botLevel] += value;
        for (auto& group : groupsToAdd) {
            melds.push_back(group);
            // Each meld needs its code at the same index, because IsIslek and TryLayOff read the
            // two lists side by side.
            codes.push_back(0);
            openManager->PlaceTiles(botLevel, false);
        }
        removeMoved();
        return;
    }

    int value = 0;
    if (isDouble) {
        // A pairs hand opens by the number of its groups, four or more, and skips the comparison
        // of sums below.
        if (groupsToAdd.size() < 4) return;
        Log::Info("Open tiles");
        Log::Info("Strong Groups: " + std::to_string(groupsToAdd.size()));
        // Clears the rack slots that still point at pieces about to go to the table.
        for (auto& group : groupsToAdd)
            for (auto& t : group)
                for (GameObject* slot : gameManager->istakaDestinations) {
                    auto* dest = slot->GetComponent<IstakaDestination>();
                    if (dest->piece == t->Obj) dest->piece = nullptr;
                }
        value = CalculateTileSum(true);
    } else {
        value = CalculateTileSum(false);
        logCounts();
        // An opening needs at least 51 and must also beat each first sum recorded so far: with 62
        // recorded, another 62 stays in the hand and 63 opens.
        if (value <= 50) return;
        for (int sum : openManager->firstTileSums)
            if (sum >= value) return;
        Log::Info("Open tiles");
    }
    openManager->firstTileSums[botLevel] = value;
    openManager->tileSums[botLevel] += value;
    turnSystem->anyoneOpened = true;
    for (auto& group : groupsToAdd) {
        melds.push_back(group);
        codes.push_back(0);
    }
    openManager->PlaceTiles(botLevel, true);
    removeMoved();
    isOpened = true;
}

// Adds at most one tile per call to a meld on the table, and none once isleCount has reached 3.
// Loose tiles are tried before weak groups; strong groups are left whole.
void Bot::Isle() {
    if (!isOpened) return;
    if (botTiles.size() == 1) {
        EndGame();
        return;
    }
    if (isleCount > 2) return;
    // OpenTiles may have taken tiles out of the hand, and the old groups would still list them.
    ArrangeTiles();
    for (auto& t : nonSequentialTiles)
        if (TryLayOff(t, true)) return;
    for (auto& group : weakGroups)
        for (auto& t : group)
            if (TryLayOff(t, false)) return;
}

// Tries the tile on the melds seat by seat and lays it on the first that fits, returning true;
// otherwise nothing changes. Jokers are kept in the hand.
bool Bot::TryLayOff(const TileRef& tile, bool loosePass) {
    const PieceHandler& ph = *tile->Obj->GetComponent<PieceHandler>();
    if (ph.isOkey) return false;
    const int n = ph.number;
    for (int seat = 0; seat < 4; ++seat) {
        auto& melds = openManager->tileList[seat];
        for (std::size_t g = 0; g < melds.size(); ++g) {
            TileGroup& meld = melds[g];
            const Tile* f = FirstNonJoker(meld);
            if (!f) continue;
            const Tile& first = *meld.front();
            const Tile& last = *meld.back();
            bool front = false, behind = false;
            switch (openManager->subGroupType[seat][g]) {
                case 0:
                    // The front end is tried first: a run that starts at 5 takes a 4 of its
                    // colour.
                    if (f->Color == ph.color && first.Number >= 2 && n == first.Number - 1) {
                        front = true;
                    } else if (seat != 0) {
                        behind = f->Color == ph.color && last.Number <= 12 && n == last.Number + 1;
                    } else if (IsJoker(meld.back())) {
                        // The human's run may end in a joker standing for the number between.
                        if (meld.size() >= 2) {
                            const Tile& beforeLast = *meld[meld.size() - 2];
                            // For 6 and then a joker, the joker stands for 7, so the next tile is
                            // 8 == 6 + 2. After a 12 the joker is the 13, and nothing can follow.
                            behind = beforeLast.Color == ph.color && beforeLast.Number != 12 && n == beforeLast.Number + 2;
                        }
                    } else {
                        behind = last.Color == ph.color && last.Number != 13 && n == last.Number + 1;
                    }
                    break;
                case 1: {
                    // A set takes a tile here only while it has three; IsIslek also counts a set
                    // of four with a joker.
                    if (meld.size() != 3) break;
                    const int number = loosePass ? f->Number : first.Number;
                    if (number != n) break;
                    bool colorFree = true;
                    for (auto& t : meld)
                        if (!IsJoker(t) && t->Color == ph.color) colorFree = false;
                    behind = colorFree;
                    break;
                }
                default:
                    break;
            }
            if (!front && !behind) continue;

            // The end tile of the meld gives position, rotation and scale; the new piece goes one
            // spacing to its left in front, or to its right behind.
            const Transform& anchor = (front ? meld.front() : meld.back())->Obj->transform;
            GameObject* piece = tile->Obj;
            piece->SetActive(true);
            const Vector3 step = anchor.right() * (openManager->sidePositionOffset * openManager->scaleMultiplier);
            piece->transform.position = front ? anchor.position - step : anchor.position + step;
            piece->transform.rotation = anchor.rotation;
            piece->transform.localScale = anchor.localScale;
            if (auto* box = piece->GetComponent<BoxCollider2D>()) box->enabled = false;
            const TileRef held = tile;  // the reading's lists keep the record alive meanwhile
            RemoveRecord(botTiles, held);
            // Only a meld of another seat changes a score: a 9 adds 0.5 * 10 * 9 = 45 to its
            // owner, or 90 in a riziko game.
            if (seat != botLevel)
                dontDestroy->playerScores[seat] += scoreMultiplier * 10 * static_cast<float>(held->Number);
            isleCount += 1;
            TileRef record = MakeTile(held->Obj, held->Color, held->Number);
            // Inserting at the matching end keeps the run in order, which the checks on front()
            // and back() rely on.
            if (front) meld.insert(meld.begin(), record);
            else meld.push_back(record);
            return true;
        }
    }
    return false;
}
