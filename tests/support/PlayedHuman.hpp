#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>
#include "platform/Input.hpp"
#include "platform/headless/HeadlessBackend.hpp"
#include "table/Tile.hpp"

class Bot;
class GameManager;
class GameObject;
class OpenManager;
class Player;
class Scene;

// A human played through the buttons has all the time it needs; the time-out is a fallback only.
constexpr float kPlayedTurnTimeout = 120;

// What the played human seat did over a run of matches.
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

    void NewTable(Scene& scene) override;
    void BeforeFrame(HeadlessBackend& backend) override;

private:
    using Step = std::function<void()>;
    static constexpr int kMaxLayOffsPerTurn = 4;

    bool AfterDraw() const;
    GameObject& Named(const std::string& name) const;
    bool Shown(const std::string& name) const;

    void Touch(Vector3 world, TouchPhase phase);
    void Tap(const std::string& button);
    void Drag(Vector3 from, Vector3 to);
    // Runs these steps before the rest, in this order.
    void Now(std::vector<Step> steps);

    void PlanTurn();
    void Draw();
    void ArrangeAndOpen(bool runs);
    bool AnyHeldTileCouldGo() const;
    // Which ends of a meld a person would try, from a look at the held tiles: a run's colour one
    // past either end or in a joker's place, a set's missing colour, a pair's joker. Whether a
    // tile is really laid is the game's business.
    std::vector<bool> EndsWorthTrying(const TileGroup& meld, int code) const;
    void LayOff();
    void TryEnd(int sweep, int seat, const std::string& subButton);
    void Discard();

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
