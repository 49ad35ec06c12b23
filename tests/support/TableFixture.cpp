/*
 * Gives a test its own engine and store file, records log lines and label texts, and lets it set
 * up a hand before playing it through simulated input. MakeEngine, directly or through one of the
 * start methods, comes before anything that uses the engine. The rack helpers change the hand, the
 * pile and the slots together, since the game keeps a tile in several places. Input helpers queue
 * one snapshot and run one frame for it, so a gesture spreads over successive frames.
 */
#include "support/TableFixture.hpp"
#include <unistd.h>
#include <algorithm>
#include "bot/Bot.hpp"
#include "player/DragDrop2D.hpp"
#include "player/Player.hpp"
#include "table/DontDestroy.hpp"
#include "table/GameManager.hpp"
#include "table/IstakaDestination.hpp"
#include "table/PassDestination.hpp"
#include "table/PieceHandler.hpp"
#include "table/TurnSystem.hpp"

// The process id and test name keep tests that run side by side from sharing a store file.
// Parameterised tests have slashes in their names, which would be read as directories, so they
// become underscores. A file left by an earlier run is removed.
void TableFixture::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    storePath = (std::filesystem::temp_directory_path() / ("okey-test-" + std::to_string(getpid()) + "-" + name)).string();
    std::filesystem::remove(storePath);
}

void TableFixture::TearDown() {
    // The engine goes before the file, so that it no longer exists when its store is removed.
    engine_.reset();
    std::filesystem::remove(storePath);
}

void TableFixture::MakeEngine(std::uint64_t seed, SceneSettings settings) {
    // The old engine is destroyed before the records are cleared, so nothing it logs on its way
    // out is left for the new one. The store file stays as it is.
    engine_.reset();
    log_.clear();
    labels_.clear();
    pieces_.clear();
    EngineConfig config;
    config.seed = seed;
    config.storePath = storePath;
    engine_ = std::make_unique<Engine>(backend_, config);
    engine_->log().SetSink([this](LogLevel level, const std::string& m) { log_.emplace_back(level, m); });
    backend_.SetLabelSink([this](const std::string& n, const std::string& t) { labels_.push_back(n + ": " + t); });
    RegisterScenes(*engine_, settings);
}

void TableFixture::StartTable(std::uint64_t seed, SceneSettings settings) {
    MakeEngine(seed, settings);
    engine_->LoadScene(kTableScene);
    RunFrames(1);
}

// Hand 1 needs one load. For a later hand the table is loaded twice, because the match object that
// carries the hand number is found in the first table.
void TableFixture::StartHumanHand(int hand, std::uint64_t seed, SceneSettings settings) {
    MakeEngine(seed, settings);
    // The seat after the stored one starts.
    engine_->store().SetInt("currentPlayerIndex", 3);
    engine_->LoadScene(kTableScene);
    RunFrames(1);
    if (hand == 1) return;
    // The match object survives the reload and decides the hand number of the new table.
    Find<DontDestroy>().gameCount = hand;
    // Set again so that the second load starts from seat 3, whatever the first table stored.
    engine_->store().SetInt("currentPlayerIndex", 3);
    engine_->LoadScene(kTableScene);
    RunFrames(1);
}

GameObject* TableFixture::PieceOnSlot(int i) { return Slot(i).GetComponent<IstakaDestination>()->piece; }

// Exchanges two pieces in the pile, the okey reference, the hands, the rack slots and the drag
// targets, then their positions and visibility. Discard spots and opened melds are not changed, so
// neither piece may lie there.
void TableFixture::SwapPieces(GameObject* a, GameObject* b) {
    // Maps a to b and b to a and leaves other pointers alone, an empty slot's null included.
    auto other = [&](GameObject* p) { return p == a ? b : p == b ? a : p; };
    auto& game = Find<GameManager>();
    for (GameObject*& p : game.spawnedPieces) p = other(p);
    game.okey = other(game.okey);
    auto swapRecords = [&](std::vector<TileRef>& tiles) {
        for (TileRef& t : tiles)
            if (t->Obj == a || t->Obj == b) {
                GameObject* p = other(t->Obj);
                const auto* ph = p->GetComponent<PieceHandler>();
                // A new record is made from the incoming piece, because colour and number belong
                // to the piece and not to the place.
                t = MakeTile(p, ph->color, ph->number);
            }
    };
    swapRecords(Find<Player>().playerTiles);
    for (Bot* bot : scene().FindAllByType<Bot>()) swapRecords(bot->botTiles);
    for (GameObject* slot : game.istakaDestinations) {
        auto* dest = slot->GetComponent<IstakaDestination>();
        dest->piece = other(dest->piece);
    }
    auto* da = a->GetComponent<DragDrop2D>();
    auto* db = b->GetComponent<DragDrop2D>();
    std::swap(da->tempDest, db->tempDest);
    std::swap(da->tempDest2, db->tempDest2);
    std::swap(a->transform.position, b->transform.position);
    // Kept aside because the next line overwrites it.
    const bool shownA = a->activeSelf();
    a->SetActive(b->activeSelf());
    b->SetActive(shownA);
}

// Makes the hand exactly the pieces of the layout, each on its slot, with their faces unchanged.
// Missing pieces are swapped in for unwanted held ones, then taken from the pile; what is still
// unwanted goes under the pile. With 14 held and 3 others asked for, three swaps are made and 11
// tiles go back.
void TableFixture::PutOnRack(const std::vector<std::pair<int, GameObject*>>& layout) {
    auto& game = Find<GameManager>();
    auto& held = Find<Player>().playerTiles;
    auto& pile = game.spawnedPieces;
    auto wanted = [&](const GameObject* p) {
        return std::any_of(layout.begin(), layout.end(), [p](const auto& entry) { return entry.second == p; });
    };
    auto holds = [&](const GameObject* p) {
        return std::any_of(held.begin(), held.end(), [p](const TileRef& t) { return t->Obj == p; });
    };
    for (const auto& [slot, piece] : layout) {
        if (holds(piece)) continue;
        auto spare = std::find_if(held.begin(), held.end(), [&](const TileRef& t) { return !wanted(t->Obj); });
        if (spare != held.end()) {
            // The place the wanted piece came from gets the spare one, so a bot's hand keeps its
            // size.
            SwapPieces(piece, (*spare)->Obj);
            continue;
        }
        // A piece held elsewhere first changes places with the pile's top, so that it can be taken
        // from the pile like the others. This needs a pile that is not empty.
        if (std::find(pile.begin(), pile.end(), piece) == pile.end()) SwapPieces(piece, pile.back());
        pile.erase(std::find(pile.begin(), pile.end(), piece));
        game.UpdateRemainingTileCount();
        piece->SetActive(true);
        const auto* ph = piece->GetComponent<PieceHandler>();
        held.push_back(MakeTile(piece, ph->color, ph->number));
    }
    for (auto it = held.begin(); it != held.end();) {
        if (wanted((*it)->Obj)) {
            ++it;
            continue;
        }
        GameObject* piece = (*it)->Obj;
        // The front of the pile is its bottom, as tiles are drawn from the back; the slightly
        // larger z puts the piece behind the one there.
        piece->transform.position = pile.empty() ? Vector3{1.1f, 0, 0} : pile.front()->transform.position + Vector3{0, 0, 0.001f};
        if (auto* drag = piece->GetComponent<DragDrop2D>()) drag->tempDest = drag->tempDest2 = nullptr;
        pile.insert(pile.begin(), piece);
        it = held.erase(it);
    }
    // All slots are emptied before any is filled, so a piece that changes slots is not left on its
    // old one.
    for (GameObject* slot : game.istakaDestinations) slot->GetComponent<IstakaDestination>()->RemovePiece();
    std::vector<TileRef> ordered;
    for (const auto& [slot, piece] : layout) {
        Slot(slot).GetComponent<IstakaDestination>()->SetPiece(piece);
        const GameObject* p = piece;
        // The search cannot fail: each piece of the layout was brought into the hand above. The
        // hand takes the layout's order, not that of the slots.
        ordered.push_back(*std::find_if(held.begin(), held.end(), [p](const TileRef& t) { return t->Obj == p; }));
    }
    held = ordered;
}

// Unlike PutOnRack, this gives new faces to whatever pieces are at hand, so a test can ask for any
// tiles, even more copies than the game has. The returned pieces are in the order of the request.
std::vector<GameObject*> TableFixture::SetRack(const std::vector<RackTile>& tiles) {
    auto& game = Find<GameManager>();
    auto& held = Find<Player>().playerTiles;
    std::vector<GameObject*> pieces;
    for (auto& t : held) pieces.push_back(t->Obj);
    held.clear();
    for (GameObject* slot : game.istakaDestinations) slot->GetComponent<IstakaDestination>()->RemovePiece();
    // Too few pieces are made up from the top of the pile, which must hold enough: 14 held and 16
    // asked for takes two.
    while (pieces.size() < tiles.size()) {
        pieces.push_back(game.spawnedPieces.back());
        game.spawnedPieces.pop_back();
    }
    // Surplus pieces go to the bottom of the pile with their old faces, so they are not the next
    // to be drawn.
    for (std::size_t k = tiles.size(); k < pieces.size(); ++k) {
        pieces[k]->GetComponent<DragDrop2D>()->tempDest = nullptr;
        pieces[k]->transform.position = {1.1f, 0, 0};
        game.spawnedPieces.insert(game.spawnedPieces.begin(), pieces[k]);
    }
    pieces.resize(tiles.size());
    for (std::size_t k = 0; k < tiles.size(); ++k) {
        const RackTile& t = tiles[k];
        auto* ph = pieces[k]->GetComponent<PieceHandler>();
        ph->color = t.color;
        ph->number = t.number;
        ph->isOkey = t.joker;
        // The reused piece may have been the fake okey, and the requested face must not inherit
        // that.
        ph->isFakeOkey = false;
        pieces[k]->SetActive(true);
        // A negative slot leaves the tile in the hand without a place on the rack.
        if (t.slot >= 0) Slot(t.slot).GetComponent<IstakaDestination>()->SetPiece(pieces[k]);
        else pieces[k]->GetComponent<DragDrop2D>()->tempDest = nullptr;
        held.push_back(MakeTile(pieces[k], t.color, t.number));
    }
    game.UpdateRemainingTileCount();
    return pieces;
}

std::string TableFixture::FaceOf(const GameObject* piece) {
    const auto* ph = piece->GetComponent<PieceHandler>();
    return ph->color + " " + std::to_string(ph->number);
}

void TableFixture::Tap(const std::string& buttonName) {
    const Vector3 at = Object(buttonName).transform.position;
    MouseDown(at);
    MouseUp(at);
}

// Plays seat 3's discard directly, without its bot choosing, and passes the turn on. The piece
// must be in that hand; otherwise this throws before changing anything.
void TableFixture::SeatThreeDiscards(GameObject* piece) {
    auto& turns = Find<TurnSystem>();
    Bot* seat3 = turns.players[3]->GetComponent<Bot>();
    auto& held = seat3->botTiles;
    auto it = std::find_if(held.begin(), held.end(), [&](const TileRef& t) { return t->Obj == piece; });
    if (it == held.end()) throw std::runtime_error("seat 3 does not hold " + piece->name);
    held.erase(it);
    auto& game = Find<GameManager>();
    auto* spot = game.preDest->GetComponent<PassDestination>();
    spot->tileCount += 1;
    const auto* ph = piece->GetComponent<PieceHandler>();
    spot->lastTile = MakeTile(piece, ph->color, ph->number);
    piece->SetActive(true);
    // Each discard lies a little nearer than the last: the first at z 0.149, the second at 0.148.
    piece->transform.position = game.preDest->transform.position + Vector3{0, 0, 0.15f - 0.001f * static_cast<float>(spot->tileCount)};
    // NextTurn moves on from the stored seat, so the turn passes from seat 3 whoever had it
    // before.
    turns.currentPlayerIndex = 3;
    turns.NextTurn();
}

void TableFixture::RunFrames(int n) {
    for (int i = 0; i < n; ++i) {
        engine_->RunFrame();
        // A frame can create or destroy objects or change the scene, so the cached piece pointers
        // do not outlive it.
        pieces_.clear();
    }
}

void TableFixture::RunSeconds(double seconds) {
    // Counted on the engine's clock. The small tolerance in the loop absorbs rounding: ten steps
    // of 0.1 add up to just under 1 and would otherwise cost an eleventh frame.
    double end = engine_->clock().time + seconds;
    while (engine_->clock().time < end - 1e-9) RunFrames(1);
}

// The name is checked after each frame, so with a positive limit at least one frame runs even if
// the scene is already the one asked for.
bool TableFixture::RunUntilScene(const std::string& name, double maxSeconds) {
    double end = engine_->clock().time + maxSeconds;
    while (engine_->clock().time < end) {
        RunFrames(1);
        if (scene().name() == name) return true;
    }
    return false;
}

// Indexes the pieces in the order of the scene's object list, gathered on the first call after a
// frame. An index out of range gives null.
GameObject* TableFixture::Piece(int creationIndex) {
    if (pieces_.empty())
        for (auto& o : scene().objects())
            if (o->GetComponent<PieceHandler>()) pieces_.push_back(o.get());
    return creationIndex >= 0 && creationIndex < static_cast<int>(pieces_.size()) ? pieces_[creationIndex] : nullptr;
}

Vector2 TableFixture::ScreenOf(Vector3 world) {
    Vector3 s = Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
}

void TableFixture::Queue(InputSnapshot snapshot) {
    backend_.QueueInput(snapshot);
    RunFrames(1);
}

void TableFixture::Touch(Vector3 world, TouchPhase phase) {
    InputSnapshot s;
    s.touches.push_back({ScreenOf(world), phase});
    Queue(s);
}

// The press frame also reports the button as held; the release frame reports neither.
void TableFixture::MouseDown(Vector3 world) {
    InputSnapshot s;
    s.mouseDown = s.mouseHeld = true;
    s.mousePosition = ScreenOf(world);
    Queue(s);
}

void TableFixture::MouseHeld(Vector3 world) {
    InputSnapshot s;
    s.mouseHeld = true;
    s.mousePosition = ScreenOf(world);
    Queue(s);
}

void TableFixture::MouseUp(Vector3 world) {
    InputSnapshot s;
    s.mouseUp = true;
    s.mousePosition = ScreenOf(world);
    Queue(s);
}

void TableFixture::MouseDrag(Vector3 from, Vector3 to) {
    MouseDown(from);
    MouseHeld(to);
    MouseUp(to);
}

void TableFixture::PressKey(char key) {
    InputSnapshot s;
    s.keysDown = std::string(1, key);
    Queue(s);
}

bool TableFixture::Logged(const std::string& line) const { return CountLogged(line) > 0; }

// Compares whole lines and ignores the level, so part of a message does not count.
int TableFixture::CountLogged(const std::string& line) const {
    int n = 0;
    for (auto& [level, m] : log_)
        if (m == line) ++n;
    return n;
}
