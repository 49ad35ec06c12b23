// Whole seeded matches on the virtual clock, checked after every frame.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <random>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>
#include "bot/Bot.hpp"
#include "platform/BoxCollider2D.hpp"
#include "platform/Button.hpp"
#include "platform/Camera.hpp"
#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/headless/HeadlessBackend.hpp"
#include "player/DragDrop2D.hpp"
#include "player/IsleButton.hpp"
#include "player/Player.hpp"
#include "scenes/Scenes.hpp"
#include "support/MatchCount.hpp"
#include "support/PlayedHuman.hpp"
#include "table/DontDestroy.hpp"
#include "table/GameManager.hpp"
#include "table/IstakaDestination.hpp"
#include "table/OpenManager.hpp"
#include "table/PassDestination.hpp"
#include "table/PieceHandler.hpp"
#include "table/TurnSystem.hpp"

namespace {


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

// An input storm: every frame brings random touches, drags, mouse presses and taps on random
// buttons (shown or not), in the bots' turns and across hand changes too, two pointers at once
// now and then. The game must stay whole whatever arrives.
class StormHuman : public HumanDriver {
public:
    explicit StormHuman(std::uint64_t seed) : random_(static_cast<std::mt19937::result_type>(seed * 7919 + 17)) {}

    void NewTable(Scene& scene) override { scene_ = &scene; }
    bool PlaysTheScoreboard() const override { return true; }

    void BeforeFrame(HeadlessBackend& backend) override {
        Scene& scene = Engine::Current().scene();
        scene_ = &scene;
        InputSnapshot s;
        // The touch: begun, moved, held still, lifted or cancelled.
        if (touching_) {
            const int roll = Roll(10);
            if (roll < 4) touchAt_ = Jitter(touchAt_);
            const TouchPhase phase = roll < 4 ? TouchPhase::Moved : roll < 6 ? TouchPhase::Stationary
                                     : roll < 9 ? TouchPhase::Ended : TouchPhase::Canceled;
            s.touches.push_back({Screen(touchAt_), phase});
            if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) touching_ = false;
        } else if (Roll(3) == 0) {
            touchAt_ = Target();
            s.touches.push_back({Screen(touchAt_), TouchPhase::Began});
            touching_ = true;
        }
        // The mouse, on its own or along with the touch.
        if (mouseHeld_) {
            if (Roll(3) == 0) {
                s.mouseUp = true;
                mouseHeld_ = false;
            } else {
                s.mouseHeld = true;
                if (Roll(2) == 0) mouseAt_ = Jitter(mouseAt_);
            }
        } else if (Roll(4) == 0) {
            mouseAt_ = Roll(2) == 0 && !s.touches.empty() ? touchAt_ : Target();
            s.mouseDown = s.mouseHeld = mouseHeld_ = true;
        }
        s.mousePosition = Screen(mouseAt_);
        if (Roll(40) == 0) s.keysDown = Roll(2) == 0 ? "t" : "d";
        backend.QueueInput(s);
    }

private:
    int Roll(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
    float Uniform(float a, float b) { return a + (b - a) * static_cast<float>(random_() % 10001) / 10000.0f; }
    Vector2 Screen(Vector3 world) const {
        Vector3 p = Camera::main()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    Vector3 Jitter(Vector3 p) { return {p.x + Uniform(-1.5f, 1.5f), p.y + Uniform(-1.5f, 1.5f), 0}; }

    // Anywhere now and then, mostly where something can be pressed or picked up.
    Vector3 Target() {
        const int roll = Roll(10);
        if (roll < 4) {
            auto buttons = scene_->FindAllByType<Button>();
            if (!buttons.empty()) return buttons[Roll(static_cast<int>(buttons.size()))]->transform().position;
        }
        if (roll < 8) {
            std::vector<GameObject*> things;
            for (auto& o : scene_->objects())
                if (o->activeInHierarchy() && (o->GetComponent<PieceHandler>() || o->GetComponent<IstakaDestination>() ||
                                               o->GetComponent<PassDestination>()))
                    things.push_back(o.get());
            if (!things.empty()) return things[Roll(static_cast<int>(things.size()))]->transform.position;
        }
        return {Uniform(-11.5f, 11.5f), Uniform(-5.5f, 5.5f), 0};
    }

    std::mt19937 random_;
    Scene* scene_ = nullptr;
    bool touching_ = false;
    bool mouseHeld_ = false;
    Vector3 touchAt_;
    Vector3 mouseAt_;
};

class SoakMatch {
public:
    // With a tally the human seat is played through the buttons, else by its turn time-out.
    SoakMatch(std::uint64_t seed, Timing timing, Tally* played = nullptr)
        : SoakMatch(seed, timing, played ? std::make_unique<PlayedHuman>(*played) : nullptr,
                    played ? kPlayedTurnTimeout : kTurnTimeout) {}
    SoakMatch(std::uint64_t seed, Timing timing, std::unique_ptr<HumanDriver> human, float turnTimeout)
        : seed_(seed), backend_(timing.frameSeconds), human_(std::move(human)) {
        EngineConfig config;
        config.seed = seed;
        config.fixedDeltaTime = timing.fixedStep;
        engine_ = std::make_unique<Engine>(backend_, config);
        engine_->log().SetSink(nullptr);
        RegisterScenes(*engine_, SceneSettings{turnTimeout});
    }

    // Plays the match to the scoreboard; the first fault found is reported and ends it.
    void Play() {
        Engine& engine = *engine_;
        engine.LoadScene(kTableScene);
        double handStart = 0;
        while (true) {
            const std::string pending = engine.pendingScene();
            if (human_ && pending.empty() && game_) human_->BeforeFrame(backend_);
            engine.RunFrame();
            ++frame_;
            if (pending == kTableScene) {
                ++hands_;
                handStart = engine.clock().time;
                if (!TableLoaded()) return;
            } else if (pending == kScoreboardScene) {
                if (hands_ != 9) Fail("the scoreboard came after " + std::to_string(hands_) + " hands");
                else if (match_->gameCount != 10) Fail("the scoreboard came with hand counter " + std::to_string(match_->gameCount));
                else if (human_ && human_->PlaysTheScoreboard()) PlayTheScoreboard();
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
    // Presses go on at the scoreboard; its new-match button must start a fresh match.
    void PlayTheScoreboard() {
        Engine& engine = *engine_;
        for (int frame = 0; frame < 400; ++frame) {
            const std::string pending = engine.pendingScene();
            human_->BeforeFrame(backend_);
            engine.RunFrame();
            if (pending != kTableScene) continue;
            auto* match = engine.scene().FindByType<DontDestroy>();
            if (match->gameCount != 1) Fail("a new match began with hand counter " + std::to_string(match->gameCount));
            for (float total : match->playerScores)
                if (total != 0) Fail("a new match began with a total of " + std::to_string(total));
            return;
        }
    }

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
        if (human_) human_->NewTable(scene);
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
                for (auto& t : meld) {
                    count(t->Obj);
                    if (t->Obj->GetComponent<BoxCollider2D>()->enabled) return Fail(t->Obj->name + " lies in a meld but can be touched");
                }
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
        for (float total : match_->playerScores)
            if (!std::isfinite(total)) return Fail("a total is not a number");
        // A held tile is on the rack unless a finger holds it.
        for (auto& t : player_->playerTiles)
            if (std::find(onRack.begin(), onRack.end(), t->Obj) == onRack.end() && !t->Obj->GetComponent<DragDrop2D>()->dragging())
                return Fail(t->Obj->name + " is held by the human but on no rack slot");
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
    std::unique_ptr<HumanDriver> human_;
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
    const int matches = MatchCountFromEnvironment("OKEY_SOAK_MATCHES", 200);  // fewer for slow (sanitizer) builds
    int failed = 0;
    Tally played;
    int playedMatches = 0;
    for (int seed = 1; seed <= matches && failed < 3; ++seed) {
        // Every fourth match (some at the real frame rate) plays the human through the buttons; the
        // others leave it to its time-out.
        const bool byButtons = seed % 4 == 2;
        playedMatches += byButtons;
        SoakMatch match(static_cast<std::uint64_t>(seed), seed % 10 == 0 ? kFine : kCoarse, byButtons ? &played : nullptr);
        match.Play();
        if (match.failed()) ++failed;
    }
    if (failed || playedMatches < 20) return;  // too few matches to have seen it all
    // The played seat went every way the buttons lead.
    EXPECT_GT(played.runOpenings, 0);
    EXPECT_GT(played.pairsOpenings, 0);
    EXPECT_GT(played.meldsAdded, 0);
    EXPECT_GT(played.layOffs, 0);
    EXPECT_GT(played.jokerSwaps, 0);
    EXPECT_GT(played.layOffFinishes, 0);
    EXPECT_GT(played.discards, 0);
    std::printf("played human: %d run and %d pairs openings, %d melds added, %d lay-offs (%d joker swaps), %d lay-off finishes, %d discards\n",
                played.runOpenings, played.pairsOpenings, played.meldsAdded, played.layOffs, played.jokerSwaps,
                played.layOffFinishes, played.discards);
}

namespace {
}  // namespace

// Four tests of their own seeds, so that the storms run side by side.
class StormTest : public ::testing::TestWithParam<int> {};

TEST_P(StormTest, RandomInputEveryFrameNeverLosesAPieceOrAHand) {
    const int matches = MatchCountFromEnvironment("OKEY_STORM_MATCHES", 25);
    int failed = 0;
    for (int k = 0; k < matches && failed < 3; ++k) {
        const int seed = 100000 * (GetParam() + 1) + k;
        SoakMatch match(static_cast<std::uint64_t>(seed), k % 10 == 9 ? kFine : kCoarse,
                        std::make_unique<StormHuman>(static_cast<std::uint64_t>(seed)), kTurnTimeout);
        match.Play();
        if (match.failed()) ++failed;
    }
}
INSTANTIATE_TEST_SUITE_P(Storms, StormTest, ::testing::Range(0, 4));
