/*
 * Turns the human seat's decisions into touches through two queues: steps, which are closures that
 * look at the table when they run, and the inputs they produce. BeforeFrame plans a turn once its
 * draw is open, runs steps until one yields an input, and hands over the oldest. No step runs
 * while inputs wait, so each one judges the table after the touches before it were handed over.
 * NewTable has to come first for each table, as the rest uses the pointers it finds.
 */
#include "support/PlayedHuman.hpp"
#include <algorithm>
#include "bot/Bot.hpp"
#include "platform/Camera.hpp"
#include "platform/GameObject.hpp"
#include "platform/Scene.hpp"
#include "player/IsleButton.hpp"
#include "player/Player.hpp"
#include "table/GameManager.hpp"
#include "table/IstakaDestination.hpp"
#include "table/OpenManager.hpp"
#include "table/PieceHandler.hpp"

namespace {
bool IsJoker(const TileRef& t) { return t->Obj->GetComponent<PieceHandler>()->isOkey; }
}  // namespace

void PlayedHuman::NewTable(Scene& scene) {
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

void PlayedHuman::BeforeFrame(HeadlessBackend& backend) {
    // Cleared once the turn has passed, so the next turn is planned afresh; while it is set, a
    // turn whose steps have run out is not planned twice.
    if (!game_->playersTurn) planned_ = false;
    if (inputs_.empty() && steps_.empty() && !planned_ && game_->playersTurn && game_->canTakePieceFromMid) {
        planned_ = true;
        PlanTurn();
    }
    // A step may queue nothing, for instance when its guard fails, so steps run on until one gives
    // an input or none is left.
    while (inputs_.empty() && !steps_.empty()) {
        // Taken off the queue before it is called, because a step may put further steps at the
        // front through Now.
        Step step = std::move(steps_.front());
        steps_.pop_front();
        step();
    }
    if (inputs_.empty()) return;
    backend.QueueInput(inputs_.front());
    inputs_.pop_front();
}

// True between drawing and discarding in the human's turn; later steps check it again because an
// earlier one may have ended the turn.
bool PlayedHuman::AfterDraw() const { return game_->playersTurn && !game_->canTakePieceFromMid; }
GameObject& PlayedHuman::Named(const std::string& name) const { return *scene_->FindByName(name); }
bool PlayedHuman::Shown(const std::string& name) const { return Named(name).activeInHierarchy(); }

void PlayedHuman::Touch(Vector3 world, TouchPhase phase) {
    Vector3 screen = Camera::main()->WorldToScreenPoint(world);
    InputSnapshot s;
    s.touches.push_back({{screen.x, screen.y}, phase});
    inputs_.push_back(s);
}
// Takes two frames, and reads the button's position now: a button that another press moves must be
// tapped from a later step.
void PlayedHuman::Tap(const std::string& button) {
    Vector3 at = Named(button).transform.position;
    Touch(at, TouchPhase::Began);
    Touch(at, TouchPhase::Ended);
}
void PlayedHuman::Drag(Vector3 from, Vector3 to) {
    Touch(from, TouchPhase::Began);
    Touch(to, TouchPhase::Moved);
    Touch(to, TouchPhase::Ended);
}
// Pushed to the front from last to first: with C waiting, A and B are pushed as B, then A, and run
// as A, B, C.
void PlayedHuman::Now(std::vector<Step> steps) {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) steps_.push_front(std::move(*it));
}

// The choice between runs and pairs is read when the second step runs: a hand opened with pairs
// goes on with pairs.
void PlayedHuman::PlanTurn() {
    layOffsThisTurn_ = 0;
    steps_ = {[this] { Draw(); }, [this] { ArrangeAndOpen(!player_->openedDouble); }, [this] { LayOff(); },
              [this] { Discard(); }};
}

void PlayedHuman::Draw() {
    if (!game_->playersTurn || !game_->canTakePieceFromMid || game_->spawnedPieces.empty()) return;
    for (GameObject* slot : game_->istakaDestinations)
        if (!slot->GetComponent<IstakaDestination>()->piece) {
            Drag(game_->spawnedPieces.back()->transform.position, slot->transform.position);
            return;
        }
}

// Queues the presses as separate steps, so that the last one can compare the table with the melds
// and opened state captured here. With 3 melds before and 5 after, an already opened hand adds 2
// to the tally. A failed try with runs calls this once more with pairs, which does not repeat
// itself.
void PlayedHuman::ArrangeAndOpen(bool runs) {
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

// The bot's own test stands in for a look at the table, which spares a sweep of presses when no
// held tile passes it.
bool PlayedHuman::AnyHeldTileCouldGo() const {
    for (const TileRef& t : player_->playerTiles)
        if (bot_->IsIslek(t)) return true;
    return false;
}

// The result is {right, left}. For a run 4-5-6, a held 3 of its colour marks the left end and a 7
// the right. Replacing a joker also counts as right: in 4-joker-6, a held 5 does so if the joker's
// record carries 5.
std::vector<bool> PlayedHuman::EndsWorthTrying(const TileGroup& meld, int code) const {
    bool right = false, left = false;
    const auto plain = std::find_if(meld.begin(), meld.end(), [](const TileRef& t) { return !IsJoker(t); });
    // Without a plain tile there is no colour or number to compare with.
    if (plain == meld.end()) return {false, false};
    const bool joker = std::any_of(meld.begin(), meld.end(), IsJoker);
    for (const TileRef& t : player_->playerTiles) {
        if (IsJoker(t)) {
            // A held joker is tried just on melds without one: at a run's right end, or as the
            // fourth tile of a set of three.
            right = right || (!joker && (code == 0 || (code == 1 && meld.size() == 3)));
            continue;
        }
        // A joker's recorded colour does not count as taken, so the real tile of that colour can
        // still be tried.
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

void PlayedHuman::LayOff() {
    if (!AfterDraw() || !player_->isOpened) return;
    if (player_->playerTiles.size() == 1) {
        // The last tile: a lay-off press ends the hand (the discard would too).
        Tap("IsleBtn0");
        Now({[this] { Tap("SubIsleRight0"); }});
        tally_.layOffFinishes += 1;
        return;
    }
    // The cap counts successful lay-offs in this turn, and bounds the sweeps that follow one
    // another.
    if (layOffsThisTurn_ >= kMaxLayOffsPerTurn || !AnyHeldTileCouldGo()) return;
    // Each try carries this sweep's number, so raising the counter makes the tries still queued
    // return at once.
    const int sweep = ++sweep_;
    std::vector<Step> tries;
    for (int seat = 0; seat < 4; ++seat) {
        // Melds beyond the number of sub-buttons have no button to press.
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

// Works as one try of a sweep: if the lay-off count stays the same, the next queued try follows.
// After a success in sweep 5 the counter goes to 6, the remaining tries of 5 do nothing, and
// LayOff starts sweep 7 if its checks pass.
void PlayedHuman::TryEnd(int sweep, int seat, const std::string& subButton) {
    if (sweep != sweep_ || !AfterDraw()) return;
    const int before = player_->isleCount;
    const std::size_t held = player_->playerTiles.size();
    Tap("IsleBtn" + std::to_string(seat));
    // The seat button's press puts the sub-buttons at the meld ends: the tap goes where it put this one.
    Now({[this, subButton] { Tap(subButton); }, [this, before, held] {
        if (player_->isleCount == before) return;
        tally_.layOffs += 1;
        // A swap gives a joker back: the hand keeps its size.
        if (player_->playerTiles.size() == held) tally_.jokerSwaps += 1;
        layOffsThisTurn_ += 1;
        ++sweep_;  // the rest of this sweep is dropped; a fresh one looks at the new table
        Now({[this] { LayOff(); }});
    }});
}

// Searches the rack from its last slot for a tile that is neither a joker nor fit to be laid off.
// If there is none, the last held tile goes, whatever it is, so that the turn can still end.
void PlayedHuman::Discard() {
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
