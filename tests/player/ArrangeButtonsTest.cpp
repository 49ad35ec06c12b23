/*
 * Drives the two arranging buttons on the real table scene and compares the whole rack, slot by
 * slot, with an expected one. Hold gives the human a hand, Press taps a button, Rack reads the
 * result as face strings, and Layout builds the rack that the expected groups and leftovers should
 * make. SeriDizBtn lays out runs and sets, with a further step for the jokers of a riziko hand;
 * CiftDizBtn lays out pairs. Where faces repeat, HeldOrderOnRack compares the pieces themselves.
 */
#include <algorithm>
#include <string>
#include <vector>
#include "support/TableFixture.hpp"
#include "platform/Button.hpp"
#include "player/DragDrop2D.hpp"
#include "player/Player.hpp"
#include "table/GameManager.hpp"
#include "table/IstakaDestination.hpp"
#include "table/PieceHandler.hpp"

namespace {
using Groups = std::vector<std::vector<std::string>>;
using Faces = std::vector<std::string>;
constexpr int kSlots = 26;
}  // namespace

class ArrangeButtonsTest : public TableFixture {
protected:
    Player& Human() { return Find<Player>(); }
    GameManager& Game() { return Find<GameManager>(); }

    // What lies on each rack slot, "" for an empty one.
    Faces Rack() {
        Faces out;
        // A joker without a number reads " 0", an empty colour and its number, so it stays
        // distinct from the "" of an empty slot.
        for (int i = 0; i < kSlots; ++i) out.push_back(PieceOnSlot(i) ? FaceOf(PieceOnSlot(i)) : "");
        return out;
    }
    // Which held tile (its index in the held order) lies on each filled slot, in slot order.
    std::vector<int> HeldOrderOnRack(const std::vector<GameObject*>& held) {
        // Tells equal faces apart by object. A piece that is not in held gives held.size() as its
        // index, so a stray tile shows up as a mismatch.
        std::vector<int> out;
        for (int i = 0; i < kSlots; ++i)
            if (GameObject* p = PieceOnSlot(i)) out.push_back(static_cast<int>(std::find(held.begin(), held.end(), p) - held.begin()));
        return out;
    }
    // The rack the layout makes: groups from slot 0 with a gap after each, leftovers from the last slot back.
    static Faces Layout(const Groups& groups, const Faces& leftovers) {
        // Groups {red 5, blue 5, black 5} with leftovers {red 6, red 7} give the set on slots 0 to
        // 2, a gap on 3, red 6 on 25 and red 7 on 24. There is no bounds check: groups, gaps and
        // leftovers together must fit into the 26 slots.
        Faces out(kSlots);
        int cursor = 0;
        for (auto& g : groups) {
            for (auto& f : g) out[cursor++] = f;
            ++cursor;
        }
        for (std::size_t k = 0; k < leftovers.size(); ++k) out[kSlots - 1 - k] = leftovers[k];
        return out;
    }
    void Press(const std::string& button) {
        // After a fresh deal the buttons do not answer until a tile has been dropped; switching
        // both on here lets a test press one without a drop.
        Game().seriDizBtn->interactable = true;
        Game().ciftDizBtn->interactable = true;
        Tap(button);
    }
    // Tiles held in this order, laid on slots 0, 1, 2 ... (the slots do not matter to the buttons).
    // A face of the empty colour is a riziko joker, ("", 0) one that no reading has numbered.
    std::vector<GameObject*> Hold(const std::vector<std::pair<std::string, int>>& faces) {
        std::vector<RackTile> tiles;
        // Slot k gets face k, so the held index used in the heldOrder tables is simply the
        // position in this list.
        for (std::size_t k = 0; k < faces.size(); ++k)
            tiles.push_back({static_cast<int>(k), faces[k].first, faces[k].second, faces[k].first.empty()});
        return SetRack(tiles);
    }
};

TEST_F(ArrangeButtonsTest, RunsAndSetsInANormalHand) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> held;
        Groups groups;
        Faces leftovers;
        // Where equal faces must be told apart: the held index of the tile on each filled slot.
        std::vector<int> heldOrder = {};
    };
    // Groups go down by sum: red 12-11-10 makes 33 and lies before blue 9-8-7-6 with 30. Three 10s
    // and yellow 9-8-7-6 both make 30, and there the set goes first. Red 7-6-5 and blue 6-5-4-3
    // both make 18, and the higher top tile decides. With red 13, 11, 10, 9 the walk starts at 13
    // and breaks at the missing 12, so even 11-10-9 stays over. Leftovers keep the order in which
    // they are held.
    const std::vector<Case> cases = {
        {"set first, its tiles take no part in runs",
         {{"red", 5}, {"blue", 5}, {"black", 5}, {"red", 6}, {"red", 7}},
         {{"red 5", "blue 5", "black 5"}}, {"red 6", "red 7"}},
        {"the set takes the first red 5, the other joins a run",
         {{"red", 5}, {"red", 5}, {"blue", 5}, {"black", 5}, {"red", 6}, {"red", 7}},
         {{"red 7", "red 6", "red 5"}, {"red 5", "blue 5", "black 5"}}, {}, {5, 4, 1, 0, 2, 3}},
        {"a run starts at the colour's highest tile", {{"red", 13}, {"red", 11}, {"red", 10}, {"red", 9}},
         {}, {"red 13", "red 11", "red 10", "red 9"}},
        {"a repeated number is passed over", {{"red", 9}, {"red", 8}, {"red", 8}, {"red", 7}},
         {{"red 9", "red 8", "red 7"}}, {"red 8"}, {0, 1, 3, 2}},
        {"higher sum first", {{"blue", 9}, {"blue", 8}, {"blue", 7}, {"blue", 6}, {"red", 12}, {"red", 11}, {"red", 10}},
         {{"red 12", "red 11", "red 10"}, {"blue 9", "blue 8", "blue 7", "blue 6"}}, {}},
        {"equal sums: the set before the run",
         {{"yellow", 9}, {"yellow", 8}, {"yellow", 7}, {"yellow", 6}, {"red", 10}, {"blue", 10}, {"black", 10}},
         {{"red 10", "blue 10", "black 10"}, {"yellow 9", "yellow 8", "yellow 7", "yellow 6"}}, {}},
        {"a set of four, one per colour", {{"red", 4}, {"blue", 4}, {"red", 4}, {"yellow", 4}, {"black", 4}},
         {{"red 4", "blue 4", "yellow 4", "black 4"}}, {"red 4"}, {0, 1, 3, 4, 2}},
        {"equal sums: the colour with the higher top tile first, wherever it is held",
         {{"blue", 6}, {"blue", 5}, {"blue", 4}, {"blue", 3}, {"red", 7}, {"red", 6}, {"red", 5}},
         {{"red 7", "red 6", "red 5"}, {"blue 6", "blue 5", "blue 4", "blue 3"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartHumanHand();
        const auto held = Hold(c.held);
        Press("SeriDizBtn");
        EXPECT_EQ(Rack(), Layout(c.groups, c.leftovers));
        // Filled in just for the cases with repeated faces. In {0, 1, 3, 2} the run takes the
        // first red 8 (index 1), and the second one (index 2) lies last, on slot 25.
        if (!c.heldOrder.empty()) {
            EXPECT_EQ(HeldOrderOnRack(held), c.heldOrder);
        }
    }
}

TEST_F(ArrangeButtonsTest, JokerStepOfARizikoHand) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> held;  // ("", 0) is a joker
        Groups groups;
        Faces leftovers;
    };
    // Plain groups are formed first and the joker is tried on what they leave: black 5-4-3 is laid
    // before blue 13-joker-11. In a run the joker lies where the missing number would be, while in
    // a set it lies last. A joker that has been given a number counts as a plain tile, so red 5,
    // joker 5 and blue 5 need no joker step.
    const std::vector<Case> cases = {
        {"two 9s and the joker make a joker set",
         {{"red", 9}, {"", 0}, {"blue", 9}, {"yellow", 7}, {"yellow", 6}},
         {{"red 9", "blue 9", " 0"}}, {"yellow 7", "yellow 6"}},
        {"the joker fills a gap", {{"red", 6}, {"", 0}, {"red", 9}, {"red", 7}},
         {{"red 9", " 0", "red 7", "red 6"}}, {}},
        {"the walk of a colour ends at the joker", {{"red", 9}, {"red", 8}, {"red", 5}, {"red", 4}, {"red", 3}, {"", 0}},
         {{"red 9", "red 8", " 0"}}, {"red 5", "red 4", "red 3"}},
        {"the joker at the low end below 1", {{"red", 2}, {"red", 1}, {"red", 1}, {"", 0}},
         {{"red 2", "red 1", " 0"}}, {"red 1"}},
        {"plain groups first, then the joker's", {{"black", 3}, {"black", 4}, {"black", 5}, {"", 0}, {"blue", 11}, {"blue", 13}},
         {{"black 5", "black 4", "black 3"}, {"blue 13", " 0", "blue 11"}}, {}},
        {"a joker no candidate wants stays over", {{"red", 1}, {"blue", 7}, {"", 0}},
         {}, {"red 1", "blue 7", " 0"}},
        {"a numbered joker is a tile of its own colour", {{"red", 5}, {"", 5}, {"blue", 5}},
         {{"red 5", " 5", "blue 5"}}, {}},
        // Once the joker set holds the only joker no run of the joker step is formed, not even the
        // black 9 to 5 that the joker walk would find without it.
        {"a joker set that takes the only joker ends the joker step",
         {{"red", 2}, {"blue", 2}, {"", 0}, {"yellow", 13}, {"yellow", 12}, {"yellow", 4}, {"black", 11}, {"black", 9},
          {"black", 8}, {"black", 7}, {"black", 6}, {"black", 5}},
         {{"red 2", "blue 2", " 0"}},
         {"yellow 13", "yellow 12", "yellow 4", "black 11", "black 9", "black 8", "black 7", "black 6", "black 5"}},
        // Yellow 13-12 takes the one joker flag; black then breaks at the gap after 11 instead of
        // filling it, and its 9 to 5 (35) beats 13-12-joker (19).
        {"one joker flag serves every colour",
         {{"", 0}, {"yellow", 13}, {"yellow", 12}, {"yellow", 4}, {"black", 11}, {"black", 9}, {"black", 8},
          {"black", 7}, {"black", 6}, {"black", 5}},
         {{"black 9", "black 8", "black 7", "black 6", "black 5"}}, {" 0", "yellow 13", "yellow 12", "yellow 4", "black 11"}},
        {"the colour with the higher top tile walks first and takes the joker",
         {{"blue", 6}, {"blue", 4}, {"red", 9}, {"red", 7}, {"", 0}},
         {{"red 9", " 0", "red 7"}}, {"blue 6", "blue 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartHumanHand(1);
        // The cases below hold for riziko hands alone, so a fixture that dealt another kind should
        // stop the test here instead of failing every row.
        ASSERT_TRUE(Game().rizikoGame);
        Hold(c.held);
        Press("SeriDizBtn");
        EXPECT_EQ(Rack(), Layout(c.groups, c.leftovers));
    }
}

TEST_F(ArrangeButtonsTest, TwoJokersAtEqualValuesGoToTheEarlierCandidateFirst) {
    StartHumanHand(1);
    auto pieces = Hold({{"red", 12}, {"", 0}, {"blue", 12}, {"yellow", 9}, {"", 0}, {"yellow", 7}});
    Press("SeriDizBtn");
    // 12-12-joker (36) and 9-joker-7 (24): the first joker joins the 12s, the second the run.
    EXPECT_EQ(Rack(), Layout({{"red 12", "blue 12", " 0"}, {"yellow 9", " 0", "yellow 7"}}, {}));
    // Both jokers read " 0", so the layout above would also match with the two exchanged;
    // comparing the objects settles which went where. The set fills slots 0 to 2 and slot 3 is the
    // gap, which puts the run's joker on slot 5.
    EXPECT_EQ(PieceOnSlot(2), pieces[1]);
    EXPECT_EQ(PieceOnSlot(5), pieces[4]);
}

TEST_F(ArrangeButtonsTest, TheButtonsChangeOnlyPlaces) {
    StartHumanHand(1);
    Hold({{"red", 6}, {"", 0}, {"red", 9}, {"red", 7}, {"blue", 2}});
    // Fills the player's grouping before the copies are taken, so that nonSequentialTiles is
    // compared with the result of a real reading of the rack.
    Human().ArrangeTiles(false);
    const auto held = Human().playerTiles;
    const auto loose = Human().nonSequentialTiles;
    // Colours and numbers are copied out as values. held refers to the same records that the
    // player holds, so a change made by a button would show through it and leave nothing to
    // compare with.
    std::vector<std::pair<std::string, int>> records, faces;
    for (auto& t : held) {
        records.emplace_back(t->Color, t->Number);
        const auto* ph = t->Obj->GetComponent<PieceHandler>();
        faces.emplace_back(ph->color, ph->number);
    }
    // Drops what the setup logged, so that the empty log below speaks for the two presses alone.
    ClearLog();
    Press("SeriDizBtn");
    Press("CiftDizBtn");
    EXPECT_EQ(Human().playerTiles, held);
    EXPECT_EQ(Human().nonSequentialTiles, loose);
    // The joker run 9-joker-7-6 gives the joker no number, on its record or its piece.
    for (std::size_t k = 0; k < held.size(); ++k) {
        EXPECT_EQ(std::make_pair(held[k]->Color, held[k]->Number), records[k]) << "record " << k;
        const auto* ph = held[k]->Obj->GetComponent<PieceHandler>();
        EXPECT_EQ(std::make_pair(ph->color, ph->number), faces[k]) << "piece " << k;
    }
    EXPECT_TRUE(log().empty());
    // Every placed tile's home is the slot it lies on.
    for (int i = 0; i < kSlots; ++i) {
        if (GameObject* p = PieceOnSlot(i)) {
            // tempDest is where a piece returns after a drop on nothing. If a button moved the
            // piece without updating it, the next failed drop would send the tile back to its old
            // slot.
            EXPECT_EQ(p->GetComponent<DragDrop2D>()->tempDest, Slot(i).GetComponent<IstakaDestination>());
            EXPECT_EQ(p->transform.position.x, Slot(i).transform.position.x);
        }
    }
}

TEST_F(ArrangeButtonsTest, Pairs) {
    struct Case {
        const char* name;
        // Passed to StartHumanHand. The case with two jokers uses 1, the riziko hand, and the
        // others use 2.
        int hand;
        std::vector<std::pair<std::string, int>> held;
        Groups groups;
        Faces leftovers;
        std::vector<int> heldOrder = {};  // as in the runs and sets table
    };
    // Pairs are matched by face in held order. Of three red 5s the first two (indices 0 and 2)
    // pair up and the third stays over; slots 24 and 25 then hold indices 3 and 1, which gives {0,
    // 2, 3, 1}. Seven pairs take 14 slots and the gaps between them 6, so they end on slot 19.
    const std::vector<Case> cases = {
        {"three equal tiles give one pair, the first two held, and a leftover", 2,
         {{"red", 5}, {"blue", 2}, {"red", 5}, {"red", 5}}, {{"red 5", "red 5"}}, {"blue 2", "red 5"}, {0, 2, 3, 1}},
        {"four equal tiles give two pairs in their order", 2, {{"red", 5}, {"red", 5}, {"red", 5}, {"red", 5}},
         {{"red 5", "red 5"}, {"red 5", "red 5"}}, {}, {0, 1, 2, 3}},
        {"pairs in the order their faces first occur", 2, {{"blue", 3}, {"red", 9}, {"red", 9}, {"blue", 3}, {"red", 3}},
         {{"blue 3", "blue 3"}, {"red 9", "red 9"}}, {"red 3"}},
        {"the riziko jokers pair with each other", 1, {{"", 0}, {"red", 1}, {"", 0}},
         {{" 0", " 0"}}, {"red 1"}},
        {"seven pairs and a single tile fill slots 0 to 19 and the last slot", 2,
         {{"red", 1}, {"red", 1}, {"red", 2}, {"red", 2}, {"red", 3}, {"red", 3}, {"red", 4}, {"red", 4}, {"red", 5},
          {"red", 5}, {"red", 6}, {"red", 6}, {"red", 7}, {"red", 7}, {"black", 13}},
         {{"red 1", "red 1"}, {"red 2", "red 2"}, {"red 3", "red 3"}, {"red 4", "red 4"}, {"red 5", "red 5"},
          {"red 6", "red 6"}, {"red 7", "red 7"}},
         {"black 13"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartHumanHand(c.hand);
        const auto held = Hold(c.held);
        Press("CiftDizBtn");
        EXPECT_EQ(Rack(), Layout(c.groups, c.leftovers));
        if (!c.heldOrder.empty()) {
            EXPECT_EQ(HeldOrderOnRack(held), c.heldOrder);
        }
    }
}

TEST_F(ArrangeButtonsTest, NoHeldTilesEmptiesTheRack) {
    for (const char* button : {"SeriDizBtn", "CiftDizBtn"}) {
        SCOPED_TRACE(button);
        StartHumanHand();
        Hold({});
        // Puts a piece on the rack that no held tile stands for. Without it the rack would be
        // empty from the start, and a button that did nothing would pass.
        Slot(4).GetComponent<IstakaDestination>()->piece = Game().spawnedPieces.front();
        Press(button);
        EXPECT_EQ(Rack(), Faces(kSlots));
    }
}

TEST_F(ArrangeButtonsTest, FourGroupsOfThreeCrossTheRowBreakAndReadAsTwoThere) {
    StartHumanHand();
    Hold({{"red", 1}, {"blue", 1}, {"black", 1}, {"red", 2}, {"blue", 2}, {"black", 2}, {"red", 3}, {"blue", 3},
          {"black", 3}, {"red", 4}, {"blue", 4}, {"black", 4}});
    // The sets are laid by sum, 12, 9, 6 and 3, on slots 0-2, 4-6, 8-10 and 12-14. The rack's row
    // ends after slot 12, so the 1s are split into one tile above and two below.
    Press("SeriDizBtn");
    EXPECT_EQ(FaceOf(PieceOnSlot(12)), "red 1");
    EXPECT_EQ(FaceOf(PieceOnSlot(14)), "black 1");
    // Reading the rack back does not join tiles across the row break: red 1 on slot 12 counts as
    // loose, blue 1 and black 1 make a weak group, and the other three sets stay strong.
    Human().ArrangeTiles(false);
    EXPECT_EQ(Human().strongGroups.size(), 3u);
    EXPECT_EQ(Human().nonSequentialTiles.size(), 1u);
    EXPECT_EQ(Human().weakGroups.size(), 1u);
}

TEST_F(ArrangeButtonsTest, TheButtonsWakeAtTheFirstDropAndTheRackStillShiftsAfterwards) {
    StartHumanHand();
    Hold({{"red", 3}, {"red", 4}, {"red", 5}, {"blue", 9}});
    ASSERT_FALSE(Game().seriDizBtn->interactable);
    const Faces before = Rack();
    // Uses Tap and not Press, since Press would switch the buttons on and hide the state under
    // test.
    Tap("SeriDizBtn");
    EXPECT_EQ(Rack(), before);

    // A drop of a rack tile onto an empty slot wakes both buttons.
    MouseDrag(Slot(3).transform.position, Slot(8).transform.position);
    EXPECT_TRUE(Game().seriDizBtn->interactable);
    EXPECT_TRUE(Game().ciftDizBtn->interactable);
    Tap("SeriDizBtn");
    EXPECT_EQ(Rack(), Layout({{"red 5", "red 4", "red 3"}}, {"blue 9"}));

    // The leftover dropped onto slot 1 pushes the run's tail right into the gap.
    MouseDrag(Slot(25).transform.position, Slot(1).transform.position);
    EXPECT_EQ(FaceOf(PieceOnSlot(1)), "blue 9");
    EXPECT_EQ(FaceOf(PieceOnSlot(2)), "red 4");
    EXPECT_EQ(FaceOf(PieceOnSlot(3)), "red 3");
}
