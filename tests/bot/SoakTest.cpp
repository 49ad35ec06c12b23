// Whole seeded matches on the virtual clock, checked after every frame.
#include <gtest/gtest.h>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>
#include "bot/Bot.hpp"
#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/headless/HeadlessBackend.hpp"
#include "player/Player.hpp"
#include "scenes/Scenes.hpp"
#include "table/DontDestroy.hpp"
#include "table/GameManager.hpp"
#include "table/IstakaDestination.hpp"
#include "table/OpenManager.hpp"
#include "table/PassDestination.hpp"
#include "table/PieceHandler.hpp"
#include "table/TurnSystem.hpp"

namespace {

// OKEY_SOAK_MATCHES lowers the count for slow (sanitizer) builds.
int MatchCount() {
    if (const char* text = std::getenv("OKEY_SOAK_MATCHES")) {
        int n = std::atoi(text);
        if (n > 0) return n;
    }
    return 200;
}

// Long frames keep the run short; every tenth match runs at the real frame rate and physics step.
struct Timing {
    double frameSeconds;
    float fixedStep;
};
constexpr Timing kCoarse{0.25, 0.05f};
constexpr Timing kFine{1.0 / 30, 0.02f};
constexpr float kTurnTimeout = 0.5f;
constexpr double kMaxHandSeconds = 3000;  // far beyond any hand; a stalled hand fails

bool SameSpot(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y; }

class SoakMatch {
public:
    SoakMatch(std::uint64_t seed, Timing timing) : seed_(seed), backend_(timing.frameSeconds) {
        EngineConfig config;
        config.seed = seed;
        config.fixedDeltaTime = timing.fixedStep;
        engine_ = std::make_unique<Engine>(backend_, config);
        engine_->log().SetSink(nullptr);
        RegisterScenes(*engine_, SceneSettings{kTurnTimeout});
    }

    // Plays the match to the scoreboard; the first fault found is reported and ends it.
    void Play() {
        Engine& engine = *engine_;
        engine.LoadScene(kTableScene);
        double handStart = 0;
        while (true) {
            const std::string pending = engine.pendingScene();
            engine.RunFrame();
            ++frame_;
            if (pending == kTableScene) {
                ++hands_;
                handStart = engine.clock().time;
                if (!TableLoaded()) return;
            } else if (pending == kScoreboardScene) {
                if (hands_ != 9) Fail("the scoreboard came after " + std::to_string(hands_) + " hands");
                else if (match_->gameCount != 10) Fail("the scoreboard came with hand counter " + std::to_string(match_->gameCount));
                return;
            }
            if (engine.scene().name() != kTableScene) {
                Fail("left the table for " + engine.scene().name());
                return;
            }
            if (!CheckTable()) return;
            if (engine.clock().time - handStart > kMaxHandSeconds) {
                Fail("the hand does not end");
                return;
            }
        }
    }

    bool failed() const { return failed_; }

private:
    bool TableLoaded() {
        Scene& scene = engine_->scene();
        match_ = scene.FindByType<DontDestroy>();
        if (match_->gameCount != hands_)
            return Fail("hand " + std::to_string(hands_) + " loaded with hand counter " + std::to_string(match_->gameCount));
        game_ = scene.FindByType<GameManager>();
        player_ = scene.FindByType<Player>();
        open_ = scene.FindByType<OpenManager>();
        turns_ = scene.FindByType<TurnSystem>();
        spots_ = scene.FindAllByType<PassDestination>();
        bots_.clear();
        for (int seat = 1; seat < 4; ++seat) bots_.push_back(turns_->players[seat]->GetComponent<Bot>());
        pieces_.clear();
        index_.clear();
        for (auto& o : scene.objects())
            if (o->GetComponent<PieceHandler>()) {
                index_[o.get()] = static_cast<int>(pieces_.size());
                pieces_.push_back(o.get());
            }
        if (pieces_.size() != 106) return Fail(std::to_string(pieces_.size()) + " pieces on the table");
        discarded_.assign(106, 0);
        return true;
    }

    int Index(GameObject* piece) {
        auto it = index_.find(piece);
        return it == index_.end() ? -1 : it->second;
    }

    // Every piece in exactly one place: the middle pile, the indicator, a seat's held tiles,
    // a meld, or a discard spot (discarded and not taken since); no rack slot shared.
    bool CheckTable() {
        std::vector<int> places(106, 0);
        std::vector<char> held(106, 0);
        bool unknown = false;
        auto count = [&](GameObject* piece) {
            int i = Index(piece);
            if (i < 0) unknown = true;
            else ++places[i];
            return i;
        };
        for (GameObject* p : game_->spawnedPieces) count(p);
        if (game_->okey) count(game_->okey);
        for (auto& t : player_->playerTiles)
            if (int i = count(t->Obj); i >= 0) held[i] = 1;
        for (Bot* bot : bots_)
            for (auto& t : bot->botTiles) {
                int i = count(t->Obj);
                if (i >= 0) held[i] = 1;
                if (t->Obj->activeSelf()) return Fail(t->Obj->name + " is held by a bot but shown");
            }
        for (auto& seatMelds : open_->tileList)
            for (auto& meld : seatMelds)
                for (auto& t : meld) count(t->Obj);
        if (unknown) return Fail("a record points at no piece of this table");

        // A discard stays one until the next seat takes it into its hand.
        for (int i = 0; i < 106; ++i)
            if (held[i]) discarded_[i] = 0;
        for (PassDestination* spot : spots_)
            if (spot->lastTile) {
                int i = Index(spot->lastTile->Obj);
                if (i < 0) return Fail("a discard points at no piece of this table");
                discarded_[i] = 1;
            }
        for (int i = 0; i < 106; ++i) {
            if (discarded_[i]) {
                ++places[i];
                if (!OnASpot(pieces_[i])) return Fail(pieces_[i]->name + " is a discard lying off every spot");
            }
            if (places[i] != 1)
                return Fail(pieces_[i]->name + " is in " + std::to_string(places[i]) + " places");
        }

        std::vector<GameObject*> onRack;
        for (GameObject* slot : game_->istakaDestinations) {
            GameObject* piece = slot->GetComponent<IstakaDestination>()->piece;
            if (!piece) continue;
            for (GameObject* other : onRack)
                if (other == piece) return Fail(piece->name + " lies on two rack slots");
            onRack.push_back(piece);
            int i = Index(piece);
            if (i < 0 || !held[i]) return Fail(piece->name + " is on the rack but not held by the human");
            if (!SameSpot(piece->transform.position, slot->transform.position))
                return Fail(piece->name + " is not where its rack slot is");
        }
        return true;
    }

    // At a spot's x and y, or on its way there in a bot's discard animation.
    bool OnASpot(GameObject* piece) {
        if (!piece->activeSelf()) return false;
        for (Bot* bot : bots_)
            if (bot->passAnimPlaying && bot->randomTile && bot->randomTile->Obj == piece) return true;
        for (PassDestination* spot : spots_)
            if (SameSpot(piece->transform.position, spot->transform().position)) return true;
        return false;
    }

    bool Fail(const std::string& what) {
        std::ostringstream where;
        where << "seed " << seed_ << ", hand " << hands_ << ", frame " << frame_ << ": " << what;
        ADD_FAILURE() << where.str();
        failed_ = true;
        return false;
    }

    std::uint64_t seed_;
    HeadlessBackend backend_;
    std::unique_ptr<Engine> engine_;
    int hands_ = 0;
    std::uint64_t frame_ = 0;
    bool failed_ = false;
    DontDestroy* match_ = nullptr;
    GameManager* game_ = nullptr;
    Player* player_ = nullptr;
    OpenManager* open_ = nullptr;
    TurnSystem* turns_ = nullptr;
    std::vector<PassDestination*> spots_;
    std::vector<Bot*> bots_;
    std::vector<GameObject*> pieces_;
    std::unordered_map<GameObject*, int> index_;
    std::vector<char> discarded_;
};

}  // namespace

TEST(SoakTest, SeededMatchesKeepEveryPieceInOnePlaceAndEndEveryHandThroughTheScoring) {
    const int matches = MatchCount();
    int failed = 0;
    for (int seed = 1; seed <= matches && failed < 3; ++seed) {
        SoakMatch match(static_cast<std::uint64_t>(seed), seed % 10 == 0 ? kFine : kCoarse);
        match.Play();
        if (match.failed()) ++failed;
    }
}
