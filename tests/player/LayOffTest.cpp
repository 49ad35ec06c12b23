/*
 * Checks what a lay-off does to the table once an end of a meld is pressed: a held tile joins the
 * meld, or takes the place of its joker, or nothing moves. Most tests describe the table as a row
 * of data, build it with SetUpTable, copy the state that must survive, press with PressEnd and
 * compare. The order matters, because the press moves pieces and replaces records, so whatever is
 * compared later has to be copied first. Further tests cover presses that are refused, the last
 * held tile, which ends the hand, a tile held under a finger, and an empty meld.
 */
#include <functional>
#include <tuple>
#include "player/HumanTable.hpp"
#include "platform/SceneManager.hpp"
#include "platform/SpriteRenderer.hpp"
#include "support/TableLayout.hpp"

namespace {

// One meld on the table (meld 0 of its seat), a rack, and the end pressed.
struct Table {
    int seat;
    const char* meld;
    const char* rack;
    bool first;  // the meld's start (left sub-button) or its end (right sub-button)
    // Hand 2 is a normal hand; the cases with hand 1 are riziko hands, where the charge doubles: a
    // red 6 costs 60 instead of 30.
    int hand = 2;
};

// The position is given apart from the transform because a laid tile lies a step away from the
// neighbour whose turn and scale it shares. Positions may differ by rounding; rotation and scale
// must be equal.
void ExpectAt(const Transform& actual, Vector3 position, const Transform& turned) {
    EXPECT_NEAR(actual.position.x, position.x, 1e-4);
    EXPECT_NEAR(actual.position.y, position.y, 1e-4);
    EXPECT_NEAR(actual.position.z, position.z, 1e-4);
    EXPECT_EQ(actual.rotation, turned.rotation);
    EXPECT_EQ(actual.localScale, turned.localScale);
}

}  // namespace

class LayOffTest : public HumanTable {
protected:
    // The human in its turn after the draw, opened; the meld's owner opened too.
    TileGroup& SetUpTable(const Table& t, bool ownerOpened = true) {
        HumanDrew(t.rack, t.hand);
        Human().isOpened = true;
        // Seat 0 is the human, opened just above, so ownerOpened has no effect there.
        if (t.seat != 0) BotAt(t.seat).isOpened = ownerOpened;
        TileGroup& meld = Meld(t.seat, t.meld);
        // Cleared once more after the meld is laid, so that log counts in the tests start from the
        // press.
        ClearLog();
        return meld;
    }
    // The seat's lay-off button, then the sub-button of meld 0 at the chosen end.
    void PressEnd(const Table& t) {
        Tap("IsleBtn" + std::to_string(t.seat));
        Tap(t.first ? "SubIsleLeft0" : "SubIsleRight0");
    }
    // Compared beside the owner's own score: if both equal the charge, no other seat was charged
    // as well.
    float ScoreSum() {
        float s = 0;
        for (float v : Scores()) s += v;
        return s;
    }
    float Step() { return Open().sidePositionOffset * Open().scaleMultiplier; }

    // What a lay-off never changes: every piece's identity, the meld codes, the opening values and
    // their labels.
    struct Untouched {
        // Read from the piece's handler, not from its record on the table. A laid joker gets a
        // record with a colour and number of its own, while its handler has to stay as it was.
        std::vector<std::tuple<std::string, int, bool, bool>> faces;
        std::vector<std::vector<int>> codes;
        std::vector<int> firstTileSums, tileSums;
        std::vector<std::string> labels;
        bool operator==(const Untouched&) const = default;
    };
    Untouched Snapshot() {
        Untouched u;
        // Two copies of 13 numbers in 4 colours make 104 pieces, and the two jokers make 106.
        for (int c = 0; c < 106; ++c) {
            const auto* ph = Piece(c)->GetComponent<PieceHandler>();
            u.faces.emplace_back(ph->color, ph->number, ph->isOkey, ph->isFakeOkey);
        }
        u.codes = Open().subGroupType;
        u.firstTileSums = Open().firstTileSums;
        u.tileSums = Open().tileSums;
        for (int seat = 0; seat < 4; ++seat) u.labels.push_back(LabelText("OpenValue" + std::to_string(seat)));
        return u;
    }
    // The meld's tiles other than this piece: their records and where they lie.
    static std::vector<std::pair<TileRef, Vector3>> OtherTiles(const TileGroup& meld, const GameObject* piece) {
        // Pairs are kept in meld order, so comparing two such lists also catches tiles that
        // changed places, not just ones that moved or got a new record.
        std::vector<std::pair<TileRef, Vector3>> out;
        for (const TileRef& t : meld)
            if (t->Obj != piece) out.emplace_back(t, t->Obj->transform.position);
        return out;
    }
};

// The charge is five times the number the tile stands for in the meld, so a joker laid as red 6
// costs 30 like the red 6 itself, and one laid as a 7 costs 35. It doubles in a riziko hand and is
// nothing on the human's own meld.
TEST_F(LayOffTest, AFittingHeldTileGoesOneTileStepBeyondTheEndAndTheMeldsOwnerPays) {
    struct Case {
        const char* what;
        Table table;
        const char* laid;
        const char* after;
        float charge;
        const char* jokerColour = nullptr;  // the colour a laid joker's record takes
    };
    // On these racks a tile between empty slots is loose, while neighbours such as "r6 b6" form a
    // two-tile group. Loose tiles are tried first, and a group gives up a tile when none of them
    // fits. The black 2 is there so that more than one tile is held, since a press with a single
    // tile ends the hand.
    const Case cases[] = {
        {"red 6 after seat 2's red 3-4-5", {2, "r3 r4 r5", "r6 . k2", false}, "r6", "r3 r4 r5 r6", 30},
        {"red 2 before it", {2, "r3 r4 r5", "r2 . k2", true}, "r2", "r2 r3 r4 r5", 10},
        {"red 2 before a joker standing for 3: the colour of the first plain tile", {2, "J3 r4 r5", "r2 . k2", true}, "r2",
         "r2 J3 r4 r5", 10},
        {"red 6 in a riziko hand", {2, "r3 r4 r5", "r6 . k2", false, 1}, "r6", "r3 r4 r5 r6", 60},
        {"red 2 in a riziko hand", {2, "r3 r4 r5", "r2 . k2", true, 1}, "r2", "r2 r3 r4 r5", 20},
        {"a loose joker after seat 3's red 3-4-5 is a red 6", {3, "r3 r4 r5", "J . k2", false}, "J", "r3 r4 r5 J6", 30, "red"},
        {"before it a red 2", {3, "r3 r4 r5", "J . k2", true}, "J", "J2 r3 r4 r5", 10, "red"},
        {"onto three 7s a 7 of its own colour", {3, "k7 b7 r7", "J . k2", false}, "J", "k7 b7 r7 J7", 35, "yellow"},
        {"pressed at the set's start, still after its last tile", {3, "k7 b7 r7", "J . k2", true}, "J", "k7 b7 r7 J7", 35,
         "yellow"},
        {"red 8 after a joker ending red 5-6, matched with the red 6", {1, "r5 r6 J7", "r8 . k2", false}, "r8",
         "r5 r6 J7 r8", 40},
        {"yellow 7 makes a set of four", {3, "k7 b7 r7", "y7 . k2", false}, "y7", "k7 b7 r7 y7", 35},
        {"yellow 7 pressed at the set's start goes after its last tile", {3, "k7 b7 r7", "y7 . k2", true}, "y7",
         "k7 b7 r7 y7", 35},
        // The joker's own record is yellow: only the plain tiles' colours count.
        {"yellow 7 beside black 7, blue 7 and a yellow joker, which stays", {2, "k7 b7 J7", "y7 . k2", false}, "y7",
         "k7 b7 J7 y7", 35},
        {"of two fitting loose tiles the one earlier on the rack", {2, "r3 r4 r5", "b2 . r6' . r6", false}, "r6'",
         "r3 r4 r5 r6", 30},
        {"a two-tile group's tile when no loose tile fits", {2, "r3 r4 r5", "r6 b6 . k2", false}, "r6", "r3 r4 r5 r6", 30},
        {"a two-tile group's tile after a joker: the tile before it plus two", {1, "r5 r6 J7", "r8 b8 . k2", false}, "r8",
         "r5 r6 J7 r8", 40},
        {"a two-tile group's tile before a joker standing for 2", {1, "J2 r3 r4", "r1 b1 . k2", true}, "r1",
         "r1 J2 r3 r4", 5},
        {"a two-tile group's tile onto a set whose tile of its colour is a joker", {2, "k7 b7 J7", "y7 y8 . k2", false},
         "y7", "k7 b7 J7 y7", 35},
        {"onto the human's own meld for nothing", {0, "r3 r4 r5", "r6 . k2", false}, "r6", "r3 r4 r5 r6", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TileGroup& meld = SetUpTable(c.table);
        const int code = Open().subGroupType[c.table.seat][0];
        GameObject* piece = PieceOf(c.laid);
        // A copy of the list, since the press takes the laid tile's record out of the hand. It
        // serves below both for the expected rest and to show that the meld got a new record.
        const std::vector<TileRef> held = Human().playerTiles;
        const auto others = OtherTiles(meld, piece);
        const Untouched untouched = Snapshot();

        PressEnd(c.table);

        EXPECT_EQ(Picture(meld), c.after);
        EXPECT_EQ(Open().subGroupType[c.table.seat][0], code);
        EXPECT_EQ(OtherTiles(meld, piece), others);
        EXPECT_TRUE(Snapshot() == untouched);
        // The picture tells which end; sets and jokers on sets go after the last tile from either button.
        const bool atStart = meld.front()->Obj == piece;
        const std::size_t at = atStart ? 0 : meld.size() - 1;
        // Stops here if the piece did not land at an end, since the colour, the anchor and the
        // position below are all read relative to that index.
        ASSERT_EQ(meld[at]->Obj, piece);
        if (c.jokerColour) {
            EXPECT_EQ(meld[at]->Color, c.jokerColour);
        }
        // A new record, and the held one gone by identity; the rest of the hand untouched.
        std::vector<TileRef> rest;
        for (const TileRef& t : held)
            if (t->Obj != piece) rest.push_back(t);
        EXPECT_EQ(Human().playerTiles, rest);
        EXPECT_FALSE(ContainsRecord(held, meld[at]));
        EXPECT_EQ(SlotHolding(piece), -1);
        EXPECT_FALSE(Touchable(piece));
        // The neighbour the new tile was laid against: index 1 at the start, the one before last
        // at the end. With red 6 laid after red 3-4-5 the meld has four tiles, and index 2 is the
        // red 5.
        const Transform& anchor = meld[atStart ? 1 : meld.size() - 2]->Obj->transform;
        // Taken along the neighbour's own right, so one formula serves the melds of all four
        // seats, whichever way they are turned.
        const Vector3 step = anchor.right() * Step();
        ExpectAt(piece->transform, atStart ? anchor.position - step : anchor.position + step, anchor);
        EXPECT_EQ(Human().isleCount, 1);
        EXPECT_FLOAT_EQ(Scores()[c.table.seat], c.charge);
        EXPECT_FLOAT_EQ(ScoreSum(), c.charge);
        // Only a riziko hand logs its multiplier.
        EXPECT_EQ(LoggedStarting("skor multiplier: "), c.table.hand == 1);
        EXPECT_EQ(CountLogged("skor multiplier: 1"), c.table.hand == 1 ? 1 : 0);
        EXPECT_FALSE(Shown("SubIsleRight0"));
    }
}

// A tile that matches what the joker stands for takes its place from either button, and this goes
// before adding at the end. The owner pays for the tile as for an added one: red 5 costs 25, red
// 13 costs 65, and the human's own run nothing.
TEST_F(LayOffTest, AJokerSwapPutsTheHandTileInTheJokersPlaceAndTheJokerOnTheHandTilesSlot) {
    struct Case {
        const char* what;
        Table table;
        const char* tile;
        int jokerIndex;
        const char* after;
        float charge;
    };
    // Two-tile groups appear here just with a pair's joker; their tiles do not win back the joker
    // of a run or of a set, which the test of presses that change nothing checks.
    const Case cases[] = {
        {"red 5 for the joker of seat 1's red 4-J-6, at its end", {1, "r4 J5 r6", "r5 . k2", false}, "r5", 1, "r4 r5 r6", 25},
        {"and at its start", {1, "r4 J5 r6", "k2 . r5", true}, "r5", 1, "r4 r5 r6", 25},
        {"red 13 for the joker ending red 11-12, rather than after it", {1, "r11 r12 J13", "r13 . k2", false}, "r13", 2,
         "r11 r12 r13", 65},
        {"yellow 7 for the joker of a set of four", {3, "k7 b7 r7 J7", "y7 . k2", false}, "y7", 3, "k7 b7 r7 y7", 35},
        {"red 9 for the joker of a pair", {2, "r9 J9", "r9' . k2", false}, "r9'", 1, "r9 r9", 45},
        {"a two-tile group's red 9 for a pair's joker", {2, "J9 r9", "r9' b9 . k2", true}, "r9'", 0, "r9 r9", 45},
        {"on the human's own run for nothing", {0, "J3 r4 r5", "r3 . k2", true}, "r3", 0, "r3 r4 r5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TileGroup& meld = SetUpTable(c.table);
        const int code = Open().subGroupType[c.table.seat][0];
        // The record is kept before the press, so that the one arriving in the hand can be
        // compared with it by identity.
        const TileRef jokerRecord = meld[c.jokerIndex];
        GameObject* joker = jokerRecord->Obj;
        // A copy by value: the press moves the joker to the rack, and the hand tile has to end up
        // where the joker was.
        const Transform jokerWas = joker->transform;
        GameObject* piece = PieceOf(c.tile);
        // Looked up now, because after the press the tile lies on the table and its old slot is
        // where the joker should be.
        const int slot = SlotHolding(piece);
        ASSERT_GE(slot, 0);
        const auto others = OtherTiles(meld, joker);
        const Untouched untouched = Snapshot();

        PressEnd(c.table);

        EXPECT_EQ(Picture(meld), c.after);
        EXPECT_EQ(Open().subGroupType[c.table.seat][0], code);
        // Before the press the joker was left out, now the tile in its place is. Both lists are
        // thus the same neighbours, red 4 and red 6 in the first case, and they must not have
        // moved.
        EXPECT_EQ(OtherTiles(meld, piece), others);
        EXPECT_TRUE(Snapshot() == untouched);
        ASSERT_EQ(meld[c.jokerIndex]->Obj, piece);
        ExpectAt(piece->transform, jokerWas.position, jokerWas);
        EXPECT_FALSE(Touchable(piece));
        EXPECT_FALSE(Held(piece));
        // The joker's very record goes back to the hand, its piece onto the tile's slot.
        EXPECT_EQ(Human().playerTiles.back(), jokerRecord);
        EXPECT_EQ(PieceOnSlot(slot), joker);
        EXPECT_EQ(joker->GetComponent<DragDrop2D>()->tempDest, Slot(slot).GetComponent<IstakaDestination>());
        // A piece on a slot sits at the slot's centre, moved by -0.01 in z.
        const Vector3 onSlot = Slot(slot).transform.position + Vector3{0, 0, -0.01f};
        EXPECT_NEAR(joker->transform.position.x, onSlot.x, 1e-5);
        EXPECT_NEAR(joker->transform.position.y, onSlot.y, 1e-5);
        EXPECT_NEAR(joker->transform.position.z, onSlot.z, 1e-5);
        EXPECT_EQ(joker->transform.localScale, (Vector3{0.9f, 0.9f, 0.9f}));
        // The joker lay turned the way its meld lies, and on the rack it has to stand upright
        // again.
        EXPECT_EQ(joker->transform.rotation, Quaternion::Identity());
        // Tiles on the table take no touches, so the joker's collider has to be on again or it
        // could not be dragged.
        EXPECT_TRUE(Touchable(joker));
        EXPECT_EQ(Human().isleCount, 1);
        EXPECT_FLOAT_EQ(Scores()[c.table.seat], c.charge);
        EXPECT_FLOAT_EQ(ScoreSum(), c.charge);
    }
}

// The swap gives the joker the rack scale that every piece on a slot has, so a joker won back
// shows like its neighbours, before and after it is dragged on.
TEST_F(LayOffTest, AJokerTakenBackIsDrawnOnItsSlotExactlyAsADealtOrDroppedPiece) {
    // The rack puts the red 5 on slot 0, the black 2 on slot 2 and the blue 9 on slot 5. Slots 1
    // and 6 are free for the drop and the shift below.
    const Table table = {1, "r4 J5 r6", "r5 . k2 . . b9", false};
    TileGroup& meld = SetUpTable(table);
    GameObject* joker = meld[1]->Obj;
    GameObject* black2 = PieceOf("k2");
    GameObject* blue9 = PieceOf("b9");
    // Where a piece is drawn, as an offset from its slot's centre, and how large.
    auto drawn = [&](GameObject* piece) {
        // The slot is looked up at each call, so the same check works after a piece has been
        // dragged or shifted.
        const int slot = SlotHolding(piece);
        EXPECT_GE(slot, 0) << piece->name;
        Area box = TurnedBox(*piece, piece->GetComponent<SpriteRenderer>()->size);
        const Area slotBox = TurnedBox(Slot(slot), Slot(slot).GetComponent<SpriteRenderer>()->size);
        EXPECT_TRUE(Inside(box, slotBox)) << piece->name << " is drawn beyond its slot";
        const Vector3 c = Slot(slot).transform.position;
        // Taking the slot's centre away lets pieces on different slots be compared. It has to
        // follow the check against the slot's box, which is in table coordinates.
        box.left -= c.x, box.right -= c.x, box.bottom -= c.y, box.top -= c.y;
        return box;
    };
    auto expectSame = [](const Area& actual, const Area& expected) {
        EXPECT_NEAR(actual.left, expected.left, 1e-4);
        EXPECT_NEAR(actual.right, expected.right, 1e-4);
        EXPECT_NEAR(actual.bottom, expected.bottom, 1e-4);
        EXPECT_NEAR(actual.top, expected.top, 1e-4);
    };
    // Measured before the press, as the blue 9 still lies as it was dealt; the later boxes are
    // held against this one.
    const Area dealt = drawn(blue9);

    PressEnd(table);
    ASSERT_EQ(SlotHolding(joker), 0);
    MouseDrag(black2->transform.position, Slot(1).transform.position);
    ASSERT_EQ(SlotHolding(black2), 1);
    {
        SCOPED_TRACE("the joker back on the red 5's slot, the black 2 dropped beside it");
        expectSame(drawn(joker), drawn(black2));
        expectSame(drawn(joker), dealt);
    }

    // Dragged onto the blue 9, the joker pushes it on to the next slot.
    MouseDrag(joker->transform.position, Slot(5).transform.position);
    ASSERT_EQ(SlotHolding(joker), 5);
    ASSERT_EQ(SlotHolding(blue9), 6);
    {
        SCOPED_TRACE("the joker dropped again, the blue 9 shifted");
        expectSame(drawn(joker), dealt);
        expectSame(drawn(blue9), dealt);
    }
}

// Each rack holds a second tile besides the one on trial, as a press with a single held tile would
// end the hand. The expected count of "Checking for okey" tells two refusals apart: a loose joker
// is tried once and fits nowhere, while a joker in a two-tile group is not tried at all.
TEST_F(LayOffTest, APressOnWhichNoHeldTileFitsChangesNothing) {
    struct Case {
        const char* what;
        Table table;
        bool ownerOpened = true;
        int okeyChecks = 0;  // loose jokers tried
    };
    const Case cases[] = {
        {"nothing after red 11-12-13", {1, "r11 r12 r13", "J . k2", false}, true, 1},
        {"nothing before red 1-2-3", {1, "r1 r2 r3", "J . k2", true}, true, 1},
        {"no joker onto a meld that holds one", {3, "r4 J5 r6", "Q . k2", false}, true, 1},
        {"no joker onto a pair", {3, "r9 r9'", "J . k2", false}, true, 1},
        {"no joker onto a set of four", {3, "k7 b7 r7 y7", "J . k2", false}, true, 1},
        {"a set of four takes no second yellow 7", {3, "k7 b7 r7 y7", "y7' . k2", false}},
        {"a set of three takes no second blue 7", {3, "k7 b7 r7", "b7' . k2", false}},
        {"a pair of red 9 and a joker takes no blue 9", {2, "r9 J9", "b9 . k2", false}},
        {"a pair of two plain tiles takes nothing", {2, "r9 r9'", "b9 . k2", false}},
        {"a meld of the two jokers takes nothing", {0, "J Q", "r5 . k2", false}},
        {"a bot's meld takes nothing while the bot has not opened", {2, "r3 r4 r5", "r6 . k2", false}, false},
        {"no two-tile group's tile swaps with a set's joker", {3, "k7 b7 r7 J7", "y7 y8 . k2", false}},
        {"no two-tile group's tile swaps with a run's joker", {1, "r4 J5 r6", "r5 b5 . k2", false}},
        // The joker is the yellow 1 here, as if made for the place before the yellow 2.
        {"no two-tile group's joker is laid", {3, "y2 y3 y4", "J r9 . k2", true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TileGroup& meld = SetUpTable(c.table, c.ownerOpened);
        // A copy, because meld refers to the live group and would otherwise be compared with
        // itself.
        const TileGroup before = meld;
        const std::vector<TileRef> held = Human().playerTiles;
        std::vector<GameObject*> rack;
        // Slots are recorded as well as the held list, since a tile could stay in the hand and
        // still be moved on the rack.
        for (int i = 0; i < 26; ++i) rack.push_back(PieceOnSlot(i));

        PressEnd(c.table);

        EXPECT_EQ(meld, before);
        EXPECT_EQ(Human().playerTiles, held);
        for (int i = 0; i < 26; ++i) EXPECT_EQ(PieceOnSlot(i), rack[i]) << "slot " << i;
        EXPECT_EQ(Human().isleCount, 0);
        EXPECT_FLOAT_EQ(ScoreSum(), 0);
        EXPECT_EQ(CountLogged("Checking for okey"), c.okeyChecks);
        EXPECT_FALSE(Shown("SubIsleRight0"));
        EXPECT_FALSE(Shown("SubIsleLeft0"));
    }
}

TEST_F(LayOffTest, RefusedPressesDoNothingSilently) {
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Table red6 = {2, "r3 r4 r5", "r6 . k2", false};
    // The steps are kept as functions and run inside the loop, so each case starts its own hand
    // just before it is checked.
    const Case cases[] = {
        {"in a bot's turn",
         [&] {
             // The sub-buttons are brought up while it is still the human's turn, and the turn is
             // taken away before the second press. The refusal thus has to come from the lay-off
             // itself.
             SetUpTable(red6);
             Tap("IsleBtn2");
             Game().playersTurn = false;
             Tap("SubIsleRight0");
         }},
        {"before the draw",
         [&] {
             // Built by hand because SetUpTable draws from the pile, and here the draw must not
             // have happened yet.
             StartHand(2);
             Rack(red6.rack);
             Human().isOpened = true;
             BotAt(2).isOpened = true;
             Meld(2, red6.meld);
             ClearLog();
             Tap("IsleBtn2");
             Tap("SubIsleRight0");
         }},
        {"before the human has opened",
         [&] {
             SetUpTable(red6);
             Human().isOpened = false;
             // Called directly: before opening, the seat button shows a warning panel and no
             // sub-button, so a tap could not get this far.
             Human().Isle(2, 0, false);
         }},
        {"past the seat's melds",
         [&] {
             SetUpTable(red6);
             // Seat 2 has one meld, so index 1 is one too far and -1 is before the first. Seats
             // run from 0 to 3, which puts 4 out of range too.
             Human().Isle(2, 1, false);
             Human().Isle(2, -1, false);
             Human().Isle(4, 0, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        EXPECT_EQ(Picture(Open().tileList[2][0]), "r3 r4 r5");
        EXPECT_TRUE(Held(PieceOf("r6")));
        EXPECT_GE(SlotHolding(PieceOf("r6")), 0);
        EXPECT_EQ(Human().isleCount, 0);
        EXPECT_FLOAT_EQ(ScoreSum(), 0);
        // The reading of the rack logs this line, so its absence shows that the press was turned
        // away before any tile was looked at.
        EXPECT_FALSE(LoggedStarting("Strong PH: "));
        EXPECT_FALSE(Shown("OpenWarningPanel") || Shown("IsleWarningPanel"));
        // A waiting scene would mean that the press had ended the hand.
        EXPECT_TRUE(engine().pendingScene().empty());
    }
}

// With one tile left, neither its fit nor the owner's opening matters: the press ends the hand and
// the meld stays as it was. After a pairs opening the finish still scores as a normal one.
TEST_F(LayOffTest, APressWithOneHeldTileEndsTheHandAsANormalFinishBeforeAnyReading) {
    struct Case {
        const char* what;
        const char* tile;
        bool pairs;
    };
    const Case cases[] = {
        {"a tile that fits nothing, onto a bot that has not opened", "k2", false},
        {"a joker", "J", false},
        {"after a pairs opening", "k2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TileGroup& meld = SetUpTable({2, "r3 r4 r5", c.tile, false}, false);
        Human().openedDouble = c.pairs;
        const TileGroup before = meld;

        PressEnd({2, "r3 r4 r5", c.tile, false});

        // End type 0: the finisher's -200 at the normal hand's half.
        EXPECT_FLOAT_EQ(Scores()[0], -100);
        // The next hand's scene is waiting but not loaded yet, so the meld and the buttons of this
        // hand can still be read below.
        EXPECT_EQ(engine().pendingScene(), "SampleScene");
        // The hand was number 2, and finishing it moves the count on to 3.
        EXPECT_EQ(Find<DontDestroy>().gameCount, 3);
        EXPECT_FALSE(LoggedStarting("Strong PH: "));
        EXPECT_EQ(meld, before);
        EXPECT_FALSE(Shown("SubIsleRight0"));
    }
}

// A tile under a finger lies on no rack slot, so the reading does not offer it; the press lays what
// else fits. (A tile put back on a slot, as an arrange press does, leaves the finger's hand.)
TEST_F(LayOffTest, ATileUnderAFingerIsLeftOutOfTheReadingAndTheNextFittingTileIsLaid) {
    // Both red tiles fit: the red 5 would win back the joker and the red 7 goes after the red 6.
    // Whichever is laid therefore shows what the reading was offered.
    const Table table = {1, "r4 J5 r6", "r5 . r7 . k2", false};
    TileGroup& meld = SetUpTable(table);
    GameObject* red5 = PieceOf("r5");
    // The sub-buttons are shown before the finger goes down, so that the press that follows needs
    // nothing but the mouse.
    Tap("IsleBtn1");
    Touch(red5->transform.position, TouchPhase::Began);
    Touch(Vector3{0, 1.5f, 0}, TouchPhase::Moved);
    ASSERT_TRUE(red5->GetComponent<DragDrop2D>()->dragging());
    const Vector3 end = Object("SubIsleRight0").transform.position;
    // The mouse acts as a second pointer here, which leaves the finger holding the red 5
    // throughout the press.
    MouseDown(end);
    MouseUp(end);

    EXPECT_EQ(Picture(meld), "r4 J5 r6 r7");
    // A dragged tile is off the rack but still in the hand, which is why the reading has to go by
    // slots and not by the held list.
    EXPECT_TRUE(Held(red5));
    EXPECT_FALSE(Held(PieceOf("r7")));
    EXPECT_EQ(Human().isleCount, 1);
    EXPECT_FALSE(Shown("SubIsleRight0"));

    // Laid out again under the finger, the red 5 is out of its hand and can win the joker back.
    Slot(0).GetComponent<IstakaDestination>()->SetPiece(red5);
    EXPECT_FALSE(red5->GetComponent<DragDrop2D>()->dragging());
    Tap("IsleBtn1");
    // Read anew, as the red 7 made the run one tile longer and its end button now stands a step
    // further out.
    const Vector3 newEnd = Object("SubIsleRight0").transform.position;
    MouseDown(newEnd);
    MouseUp(newEnd);
    EXPECT_EQ(Picture(meld), "r4 r5 r6 r7");
}

// The human's own seat is used, so no unopened owner can be the reason for the refusal. The loose
// joker accounts for the one okey check, and the red 6 and blue 6 of the two-tile group for the
// two warnings; all four tiles stay in the hand.
TEST_F(LayOffTest, AnEmptyMeldTakesNothingAndTheWeakGroupPassWarnsOfItForEachTileItTries) {
    TileGroup& meld = SetUpTable({0, "", "r6 b6 . J . k2", false});
    ASSERT_TRUE(meld.empty());
    Human().Isle(0, 0, false);
    EXPECT_EQ(CountLogged("Checking for okey"), 1);
    EXPECT_EQ(CountLogged("Group is empty"), 2);
    EXPECT_TRUE(meld.empty());
    EXPECT_EQ(Human().playerTiles.size(), 4u);
}
