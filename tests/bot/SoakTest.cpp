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
// A human played through the buttons has all the time it needs; the time-out is a fallback only.
constexpr float kPlayedTurnTimeout = 120;
constexpr double kMaxHandSeconds = 3000;  // far beyond any hand; a stalled hand fails

bool SameSpot(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y; }

// What the played human seat did over the soak.
struct Tally {
    int runOpenings = 0;
    int pairsOpenings = 0;
    int meldsAdded = 0;
    int layOffs = 0;
    int jokerSwaps = 0;
    int layOffFinishes = 0;
    int discards = 0;
};

// Something that plays the human seat through the screen, giving the backend its input frame by frame.
class HumanDriver {
public:
    virtual ~HumanDriver() = default;
    virtual void NewTable(Scene& scene) = 0;
    // Before each frame of the table; the scoreboard's frames too when the driver goes on there.
    virtual void BeforeFrame(HeadlessBackend& backend) = 0;
    virtual bool PlaysTheScoreboard() const { return false; }
};

// Plays the human seat through the screen as a person would: in its turn it drags the pile's top
// onto the rack, lays the rack out and opens with the buttons (runs, else pairs), presses the
// seat and sub-buttons while a held tile could be laid off somewhere, and drags a tile onto its
// discard spot, or with one tile left finishes by a lay-off press. It gives the backend at most one
// input a frame.
class PlayedHuman : public HumanDriver {
public:
    explicit PlayedHuman(Tally& tally) : tally_(tally) {}

    void NewTable(Scene& scene) override {
        scene_ = &scene;
        game_ = scene.FindByType<GameManager>();
        player_ = scene.FindByType<Player>();
        open_ = scene.FindByType<OpenManager>();
        bot_ = scene.FindByType<Bot>();
        inputs_.clear();
        steps_.clear();
        planned_ = false;
        warned_ = false;
    }

    void BeforeFrame(HeadlessBackend& backend) override {
        if (!game_->playersTurn) planned_ = false;
        if (inputs_.empty() && steps_.empty() && !planned_ && game_->playersTurn && game_->canTakePieceFromMid) {
            planned_ = true;
            PlanTurn();
        }
        while (inputs_.empty() && !steps_.empty()) {
            Step step = std::move(steps_.front());
            steps_.pop_front();
            step();
        }
        if (inputs_.empty()) return;
        backend.QueueInput(inputs_.front());
        inputs_.pop_front();
    }

private:
    using Step = std::function<void()>;
    static constexpr int kMaxLayOffsPerTurn = 4;

    bool AfterDraw() const { return game_->playersTurn && !game_->canTakePieceFromMid; }
    GameObject& Named(const std::string& name) const { return *scene_->FindByName(name); }
    bool Shown(const std::string& name) const { return Named(name).activeInHierarchy(); }

    void Touch(Vector3 world, TouchPhase phase) {
        Vector3 screen = Camera::main()->WorldToScreenPoint(world);
        InputSnapshot s;
        s.touches.push_back({{screen.x, screen.y}, phase});
        inputs_.push_back(s);
    }
    void Tap(const std::string& button) {
        Vector3 at = Named(button).transform.position;
        Touch(at, TouchPhase::Began);
        Touch(at, TouchPhase::Ended);
    }
    void Drag(Vector3 from, Vector3 to) {
        Touch(from, TouchPhase::Began);
        Touch(to, TouchPhase::Moved);
        Touch(to, TouchPhase::Ended);
    }
    // Runs these steps before the rest, in this order.
    void Now(std::vector<Step> steps) {
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) steps_.push_front(std::move(*it));
    }

    void PlanTurn() {
        layOffsThisTurn_ = 0;
        steps_ = {[this] { Draw(); }, [this] { ArrangeAndOpen(!player_->openedDouble); }, [this] { LayOff(); },
                  [this] { Discard(); }};
    }

    void Draw() {
        if (!game_->playersTurn || !game_->canTakePieceFromMid || game_->spawnedPieces.empty()) return;
        for (GameObject* slot : game_->istakaDestinations)
            if (!slot->GetComponent<IstakaDestination>()->piece) {
                Drag(game_->spawnedPieces.back()->transform.position, slot->transform.position);
                return;
            }
    }

    void ArrangeAndOpen(bool runs) {
        if (!AfterDraw()) return;
        std::vector<Step> steps;
        // A seat button before opening only warns; a person tries it once a hand.
        if (!player_->isOpened && !warned_) {
            warned_ = true;
            steps.push_back([this] { Tap("IsleBtn0"); });
            steps.push_back([this] {
                if (Shown("IsleWarningPanel")) Tap("IsleWarningPanelClose");
            });
        }
        const bool wasOpened = player_->isOpened;
        const std::size_t melds = open_->tileList[0].size();
        steps.push_back([this, runs] { Tap(runs ? "SeriDizBtn" : "CiftDizBtn"); });
        steps.push_back([this, runs] { Tap(runs ? "OpenSeriBtn" : "OpenCiftBtn"); });
        steps.push_back([this, runs, wasOpened, melds] {
            if (Shown("OpenWarningPanel")) Tap("OpenWarningPanelClose");
            const std::size_t now = open_->tileList[0].size();
            if (!wasOpened && player_->isOpened) (runs ? tally_.runOpenings : tally_.pairsOpenings) += 1;
            else if (wasOpened) tally_.meldsAdded += static_cast<int>(now - melds);
            // Runs and sets first; pairs when they did not open.
            if (runs && !player_->isOpened) Now({[this] { ArrangeAndOpen(false); }});
        });
        Now(std::move(steps));
    }

    static bool IsJoker(const TileRef& t) { return t->Obj->GetComponent<PieceHandler>()->isOkey; }

    bool AnyHeldTileCouldGo() const {
        for (const TileRef& t : player_->playerTiles)
            if (bot_->IsIslek(t)) return true;
        return false;
    }

    // Which ends of a meld a person would try, from a look at the held tiles: a run's colour one
    // past either end or in a joker's place, a set's missing colour, a pair's joker. Whether a
    // tile is really laid is the game's business.
    std::vector<bool> EndsWorthTrying(const TileGroup& meld, int code) const {
        bool right = false, left = false;
        const auto plain = std::find_if(meld.begin(), meld.end(), [](const TileRef& t) { return !IsJoker(t); });
        if (plain == meld.end()) return {false, false};
        const bool joker = std::any_of(meld.begin(), meld.end(), IsJoker);
        for (const TileRef& t : player_->playerTiles) {
            if (IsJoker(t)) {
                right = right || (!joker && (code == 0 || (code == 1 && meld.size() == 3)));
                continue;
            }
            const bool colourFree = std::none_of(meld.begin(), meld.end(),
                                                 [&](const TileRef& m) { return !IsJoker(m) && m->Color == t->Color; });
            if (code == 0 && t->Color == (*plain)->Color) {
                left = left || t->Number == meld.front()->Number - 1;
                right = right || t->Number == meld.back()->Number + 1 ||
                        std::any_of(meld.begin(), meld.end(), [&](const TileRef& m) { return IsJoker(m) && m->Number == t->Number; });
            } else if (code == 1 && t->Number == (*plain)->Number && colourFree) {
                right = true;
            } else if (code == 2 && joker && t->Number == (*plain)->Number && t->Color == (*plain)->Color) {
                right = true;
            }
        }
        return {right, left};
    }

    void LayOff() {
        if (!AfterDraw() || !player_->isOpened) return;
        if (player_->playerTiles.size() == 1) {
            // The last tile: a lay-off press ends the hand (the discard would too).
            Tap("IsleBtn0");
            Tap("SubIsleRight0");
            tally_.layOffFinishes += 1;
            return;
        }
        if (layOffsThisTurn_ >= kMaxLayOffsPerTurn || !AnyHeldTileCouldGo()) return;
        const int sweep = ++sweep_;
        std::vector<Step> tries;
        for (int seat = 0; seat < 4; ++seat) {
            const int melds = std::min<int>(static_cast<int>(open_->tileList[seat].size()), IsleButton::kSubButtons);
            for (int j = 0; j < melds; ++j) {
                const std::vector<bool> ends = EndsWorthTrying(open_->tileList[seat][j], open_->subGroupType[seat][j]);
                for (int side = 0; side < 2; ++side)
                    if (ends[side])
                        tries.push_back([this, sweep, seat, j, side] {
                            TryEnd(sweep, seat, (side == 0 ? "SubIsleRight" : "SubIsleLeft") + std::to_string(j));
                        });
            }
        }
        Now(std::move(tries));
    }

    void TryEnd(int sweep, int seat, const std::string& subButton) {
        if (sweep != sweep_ || !AfterDraw()) return;
        Tap("IsleBtn" + std::to_string(seat));
        Tap(subButton);
        const int before = player_->isleCount;
        const std::size_t held = player_->playerTiles.size();
        Now({[this, before, held] {
            if (player_->isleCount == before) return;
            tally_.layOffs += 1;
            // A swap gives a joker back: the hand keeps its size.
            if (player_->playerTiles.size() == held) tally_.jokerSwaps += 1;
            layOffsThisTurn_ += 1;
            ++sweep_;  // the rest of this sweep is dropped; a fresh one looks at the new table
            Now({[this] { LayOff(); }});
        }});
    }

    void Discard() {
        if (!AfterDraw() || player_->playerTiles.empty()) return;
        GameObject* choice = nullptr;
        const auto& slots = game_->istakaDestinations;
        for (auto it = slots.rbegin(); it != slots.rend() && !choice; ++it) {
            GameObject* piece = (*it)->GetComponent<IstakaDestination>()->piece;
            if (!piece) continue;
            const auto* ph = piece->GetComponent<PieceHandler>();
            if (!ph->isOkey && !bot_->IsIslek(MakeTile(piece, ph->color, ph->number))) choice = piece;
        }
        if (!choice) choice = player_->playerTiles.back()->Obj;
        Drag(choice->transform.position, Named("PassDestination0").transform.position);
        tally_.discards += 1;
    }

    Tally& tally_;
    Scene* scene_ = nullptr;
    GameManager* game_ = nullptr;
    Player* player_ = nullptr;
    OpenManager* open_ = nullptr;
    Bot* bot_ = nullptr;
    std::deque<InputSnapshot> inputs_;
    std::deque<Step> steps_;
    bool planned_ = false;
    bool warned_ = false;
    int sweep_ = 0;
    int layOffsThisTurn_ = 0;
};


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
    const int matches = MatchCount();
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
// OKEY_STORM_MATCHES sets how many matches each of the four storm tests plays (25 by default).
int StormMatchCount() {
    if (const char* text = std::getenv("OKEY_STORM_MATCHES")) {
        int n = std::atoi(text);
        if (n > 0) return n;
    }
    return 25;
}
}  // namespace

// Four tests of their own seeds, so that the storms run side by side.
class StormTest : public ::testing::TestWithParam<int> {};

TEST_P(StormTest, RandomInputEveryFrameNeverLosesAPieceOrAHand) {
    const int matches = StormMatchCount();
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
