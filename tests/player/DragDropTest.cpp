/*
 * Plays the human's side of a hand through real touch and mouse input: drawing from the pile,
 * taking the left discard, moving tiles on the rack, discarding and finishing. Each test deals a
 * hand, brings the table into the state it needs, drags from one world point to another and then
 * checks slots, held tiles, scores and whose turn it is. The human is seat 0, and seat 3 is the
 * one whose discard may be taken. A turn runs draw or take first, then discard, so tests that
 * discard call DrawFromPile or take the left tile beforehand.
 */
#include <algorithm>
#include <array>
#include <numeric>
#include "support/TableFixture.hpp"
#include "bot/Bot.hpp"
#include "platform/BoxCollider2D.hpp"
#include "platform/Button.hpp"
#include "platform/Label.hpp"
#include "platform/Physics2D.hpp"
#include "player/DragDrop2D.hpp"
#include "player/Player.hpp"
#include "table/DontDestroy.hpp"
#include "table/GameManager.hpp"
#include "table/IstakaDestination.hpp"
#include "table/OpenManager.hpp"
#include "table/PassDestination.hpp"
#include "table/PieceHandler.hpp"
#include "table/TurnSystem.hpp"

class DragDropTest : public TableFixture {
protected:
    GameManager& Game() { return Find<GameManager>(); }
    Player& Human() { return Find<Player>(); }
    TurnSystem& Turns() { return Find<TurnSystem>(); }
    float Score(int seat) { return Find<DontDestroy>().playerScores[seat]; }
    PassDestination& OwnSpot() { return *Object("PassDestination0").GetComponent<PassDestination>(); }

    // The pile's top is the last of spawnedPieces, so this point must be asked for anew after each
    // draw, and the pile must not be empty.
    Vector3 PilePoint() { return Game().spawnedPieces.back()->transform.position; }
    Vector3 OwnSpotPoint() { return Object("PassDestination0").transform.position; }
    Vector3 LeftSpotPoint() { return Object("PassDestination3").transform.position; }
    Vector3 SlotPoint(int i) { return Slot(i).transform.position; }
    static Vector3 Nowhere() { return {0, 1.5f, 0}; }  // open table: no collider there

    static bool IsJoker(GameObject* piece) { return piece->GetComponent<PieceHandler>()->isOkey; }
    static const PieceHandler& Id(GameObject* piece) { return *piece->GetComponent<PieceHandler>(); }
    // For midCover and preDest an enabled collider means closed: a press there no longer reaches
    // the pile or the left discard.
    static bool Covered(GameObject* object) { return object->GetComponent<BoxCollider2D>()->enabled; }

    // A touch press at `from`, a move to `to` and the release there.
    void Drag(Vector3 from, Vector3 to) {
        Touch(from, TouchPhase::Began);
        Touch(to, TouchPhase::Moved);
        Touch(to, TouchPhase::Ended);
    }
    // Draws the pile's top and lets it fall back onto the first empty slot.
    GameObject* DrawFromPile() {
        // The top is remembered first, because the press already takes it out of spawnedPieces.
        // Released over the pile it is not played and goes to the first empty slot, which is 14
        // after a fresh deal.
        GameObject* top = Game().spawnedPieces.back();
        Drag(PilePoint(), PilePoint());
        return top;
    }
    int SlotHolding(GameObject* piece) {
        // Gives -1 for a piece that is not on the rack. Asked with nullptr it would give the first
        // empty slot.
        for (int i = 0; i < 26; ++i)
            if (PieceOnSlot(i) == piece) return i;
        return -1;
    }
    // Skips jokers, because discarding one is fined and would disturb the scores under test.
    int FirstPlainSlot() {
        for (int i = 0; i < 26; ++i)
            if (PieceOnSlot(i) && !IsJoker(PieceOnSlot(i))) return i;
        return -1;
    }
    GameObject* AJoker() {
        for (int c = 0; c < 106; ++c)
            if (IsJoker(Piece(c))) return Piece(c);
        return nullptr;
    }
    int HeldSum() {
        int s = 0;
        for (auto& t : Human().playerTiles) s += t->Number;
        return s;
    }
    // Puts held tile k on slot slots[k] and empties every other slot.
    void LayOut(const std::vector<int>& slots) {
        // Slot and tile lists go by the same index, hence the size check. All slots are emptied
        // before the first SetPiece, so no tile is put onto one still lying from the old layout.
        auto& held = Human().playerTiles;
        ASSERT_EQ(slots.size(), held.size());
        for (GameObject* slot : Game().istakaDestinations) slot->GetComponent<IstakaDestination>()->RemovePiece();
        for (std::size_t k = 0; k < slots.size(); ++k) Slot(slots[k]).GetComponent<IstakaDestination>()->SetPiece(held[k]->Obj);
    }
    // As an opening does: the tile leaves the held tiles and the rack for the table.
    void ToTable(GameObject* piece) {
        auto& held = Human().playerTiles;
        // The tile must leave both the held list and the rack, or it would still count as held.
        // Its collider is switched off so that it cannot be pressed on the table. A piece without
        // a slot skips the rack step.
        held.erase(std::remove_if(held.begin(), held.end(), [&](const TileRef& t) { return t->Obj == piece; }), held.end());
        if (int s = SlotHolding(piece); s >= 0) Slot(s).GetComponent<IstakaDestination>()->piece = nullptr;
        piece->transform.position = {0, 2.5f, -0.2f};
        piece->GetComponent<BoxCollider2D>()->enabled = false;
    }
    // Puts on the table, as seat 1's meld, a set of the other three colours with this tile's number.
    void SetOnTableTaking(GameObject* piece) {
        const char* colours[] = {"black", "blue", "red", "yellow"};
        TileGroup meld;
        for (int k = 0; k < 4; ++k) {
            if (Id(piece).color == colours[k]) continue;
            // Pieces are numbered by colour in blocks of 26, with two copies of each number side
            // by side. For a black 7 the meld takes blue at 26 + 12 = 38, red at 64 and yellow at
            // 90, which leaves black as the one colour the set still lacks.
            GameObject* other = Piece(26 * k + 2 * (Id(piece).number - 1));
            meld.push_back(MakeTile(other, Id(other).color, Id(other).number));
        }
        auto& open = Find<OpenManager>();
        // tileList and subGroupType get one entry each, so that the meld and its type keep the
        // same index.
        open.tileList[1].push_back(meld);
        open.subGroupType[1].push_back(1);
    }
};

TEST_F(DragDropTest, DrawingTakesThePileTopOnceAndClosesTheLeftDiscard) {
    StartHumanHand();
    // Seat 3 has discarded a tile no meld takes, so the human may take it or draw.
    GameObject* leftTile = Turns().players[3]->GetComponent<Bot>()->botTiles[0]->Obj;
    if (IsJoker(leftTile)) leftTile = Turns().players[3]->GetComponent<Bot>()->botTiles[1]->Obj;
    SeatThreeDiscards(leftTile);
    ASSERT_FALSE(Covered(Game().preDest));

    const std::size_t pile = Game().spawnedPieces.size();
    GameObject* top = Game().spawnedPieces.back();
    // The draw happens at the press and not at the release: the pile, its label, the held tiles
    // and both covers have changed while the piece is still in the hand.
    Touch(PilePoint(), TouchPhase::Began);
    EXPECT_EQ(Game().spawnedPieces.size(), pile - 1);
    EXPECT_EQ(Object("RemainingTiles").GetComponent<Label>()->text(), std::to_string(pile - 1));
    ASSERT_EQ(Human().playerTiles.size(), 15u);
    EXPECT_EQ(Human().playerTiles.back()->Obj, top);
    EXPECT_FALSE(Game().canTakePieceFromMid);
    EXPECT_TRUE(Covered(Game().midCover));
    EXPECT_TRUE(Covered(Game().preDest));
    EXPECT_FALSE(Game().preDest->GetComponent<PassDestination>()->lastTile);
    Touch({5, 1, 0}, TouchPhase::Moved);
    EXPECT_NEAR(top->transform.position.x, 5, 1e-3);
    EXPECT_FLOAT_EQ(top->transform.position.z, -2);
    Touch({5, 1, 0}, TouchPhase::Ended);
    EXPECT_EQ(PieceOnSlot(14), top);

    // The cover is back over the pile, and the left discard is gone for this turn.
    const Vector3 nextTop = PilePoint();
    Drag(nextTop, Nowhere());
    Drag(LeftSpotPoint(), Nowhere());
    EXPECT_EQ(Game().spawnedPieces.size(), pile - 1);
    EXPECT_EQ(Human().playerTiles.size(), 15u);
    EXPECT_EQ(Score(3), 0);
    EXPECT_EQ(Game().spawnedPieces.back()->transform.position, nextTop);
}

// A press is only a press when the button goes down: one made while seat 3 is still playing
// meets the cover, and holding it on into the human's turn draws nothing either.
TEST_F(DragDropTest, APressOnThePileDrawsOnlyWhenItBeginsAfterTheTurnHasPassed) {
    MakeEngine(7);
    engine().store().SetInt("currentPlayerIndex", 2);  // seat 3 starts, the human follows
    engine().LoadScene(kTableScene);
    RunFrames(1);
    ASSERT_EQ(Turns().currentPlayerIndex, 3);
    MouseDown(PilePoint());
    // The limit turns a turn that never comes round into a failed assertion instead of an endless
    // loop.
    for (int i = 0; i < 300 && !Game().playersTurn; ++i) MouseHeld(PilePoint());
    ASSERT_TRUE(Game().playersTurn);
    MouseHeld(PilePoint());
    EXPECT_EQ(Human().playerTiles.size(), 14u);
    EXPECT_TRUE(Game().canTakePieceFromMid);

    // Letting go and pressing again at the same point now draws, which shows that the button going
    // down was what the held press lacked.
    MouseUp(PilePoint());
    GameObject* top = Game().spawnedPieces.back();
    MouseDown(PilePoint());
    ASSERT_EQ(Human().playerTiles.size(), 15u);
    EXPECT_EQ(Human().playerTiles.back()->Obj, top);
    EXPECT_TRUE(top->GetComponent<DragDrop2D>()->dragging());
}

TEST_F(DragDropTest, TakingTheLeftDiscardChargesSeatThreeAndRecordsItBeforeOpening) {
    struct Case {
        bool opened;
        bool recorded;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.opened ? "after opening" : "before opening");
        StartHumanHand();
        Human().isOpened = c.opened;
        // Pieces 12 and 13 are the two black 7s; the second is used when the first is a joker in
        // this hand. A fixed number makes the charge on seat 3 predictable.
        GameObject* seven = IsJoker(Piece(12)) ? Piece(13) : Piece(12);  // a black 7
        SwapPieces(seven, Turns().players[3]->GetComponent<Bot>()->botTiles[0]->Obj);
        SeatThreeDiscards(seven);
        const std::size_t pile = Game().spawnedPieces.size();

        Drag(LeftSpotPoint(), Nowhere());

        EXPECT_EQ(Score(3), 35);  // 10 x 7 x 0.5
        EXPECT_EQ(Human().playerTiles.back()->Obj, seven);
        EXPECT_EQ(PieceOnSlot(14), seven);
        // The take is recorded only by a player who has not opened, because the record is what the
        // check at the discard looks at later. The charge on seat 3 falls in both cases.
        EXPECT_EQ(Human().tookFromSide, c.recorded);
        EXPECT_EQ(Human().tookedTile, c.recorded ? seven : nullptr);
        EXPECT_EQ(Game().spawnedPieces.size(), pile);
        EXPECT_FALSE(Game().canTakePieceFromMid);
        EXPECT_TRUE(Covered(Game().midCover));
        EXPECT_TRUE(Covered(Game().preDest));
        EXPECT_FALSE(Game().preDest->GetComponent<PassDestination>()->lastTile);
    }
}

TEST_F(DragDropTest, DrawnPieceDroppedOnNothingTakesTheFirstEmptySlot) {
    StartHumanHand();
    GameObject* moved = PieceOnSlot(3);
    // Opens a gap at slot 3 inside the row, so that the first empty slot differs from 14, the one
    // behind the last tile.
    MouseDrag(SlotPoint(3), SlotPoint(20));  // the mouse works as the touch does
    ASSERT_EQ(PieceOnSlot(20), moved);
    ASSERT_EQ(PieceOnSlot(3), nullptr);

    GameObject* top = Game().spawnedPieces.back();
    Drag(PilePoint(), Nowhere());
    EXPECT_EQ(PieceOnSlot(3), top);
    EXPECT_EQ(top->GetComponent<DragDrop2D>()->tempDest, Slot(3).GetComponent<IstakaDestination>());
}

TEST_F(DragDropTest, RackCanBeRearrangedDuringABotsTurn) {
    StartHumanHand();
    Turns().NextTurn();
    ASSERT_FALSE(Game().playersTurn);
    GameObject* piece = PieceOnSlot(2);

    Touch(SlotPoint(2), TouchPhase::Began);
    // The slot is given up as soon as the piece is lifted, not when it lands elsewhere.
    EXPECT_EQ(PieceOnSlot(2), nullptr);
    EXPECT_FLOAT_EQ(piece->transform.position.z, -2);
    Touch(SlotPoint(20), TouchPhase::Moved);
    const Vector3 held = piece->transform.position;
    // A stationary touch does not carry the piece along, even though the point given here is
    // another slot.
    Touch(SlotPoint(5), TouchPhase::Stationary);
    EXPECT_EQ(piece->transform.position, held);
    Touch(SlotPoint(20), TouchPhase::Ended);
    EXPECT_EQ(PieceOnSlot(20), piece);
    EXPECT_TRUE(Logged("IstakaDestination20"));
    // The tile lies just in front of its slot, no longer at the depth of -2 that it has while
    // held.
    EXPECT_FLOAT_EQ(piece->transform.position.z, SlotPoint(20).z - 0.01f);
    EXPECT_TRUE(piece->GetComponent<BoxCollider2D>()->enabled);
}

TEST_F(DragDropTest, DropsThatPlayNothingReturnThePieceHome) {
    enum class When { BeforeDraw, AfterDraw, BotsTurn, AfterDiscard };
    enum class Where { OwnSpot, Pile, Nowhere };
    struct Case {
        const char* name;
        When when;
        Where where;
        bool lastTile = false;  // the human holds the dropped piece alone
    };
    const Case cases[] = {
        {"discard before the draw", When::BeforeDraw, Where::OwnSpot},
        {"discard in a bot's turn", When::BotsTurn, Where::OwnSpot},
        {"middle pile before the draw", When::BeforeDraw, Where::Pile},
        {"middle pile holding 15 tiles", When::AfterDraw, Where::Pile},
        {"open table", When::AfterDraw, Where::Nowhere},
        // The draw stays closed into the bots' turns: only whose turn it is keeps these out.
        {"a second discard once the turn has passed", When::AfterDiscard, Where::OwnSpot},
        {"the last tile on the middle pile once the turn has passed", When::AfterDiscard, Where::Pile, true},
        {"the last tile on the middle pile before the draw", When::BeforeDraw, Where::Pile, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartHumanHand();
        // Discarding slot 0 needs the draw first, so AfterDiscard does both and leaves the turn
        // with seat 1.
        if (c.when == When::AfterDraw || c.when == When::AfterDiscard) DrawFromPile();
        if (c.when == When::AfterDiscard) Drag(SlotPoint(0), OwnSpotPoint());
        if (c.when == When::BotsTurn) Turns().NextTurn();
        // A gap before the piece's slot, so that going home differs from going to the first free slot.
        GameObject* moved = PieceOnSlot(2);
        Slot(2).GetComponent<IstakaDestination>()->RemovePiece();
        Slot(20).GetComponent<IstakaDestination>()->SetPiece(moved);
        GameObject* piece = PieceOnSlot(4);
        if (c.lastTile) {
            // The tiles are collected first because ToTable erases from playerTiles, which would
            // break a loop running over it.
            std::vector<GameObject*> others;
            for (auto& t : Human().playerTiles)
                if (t->Obj != piece) others.push_back(t->Obj);
            for (GameObject* p : others) ToTable(p);
            Human().isOpened = true;
        }
        // The values are read right before the drop, since the setup may already have discarded a
        // tile, passed the turn or changed the score.
        const int turn = Turns().currentPlayerIndex;
        const std::size_t held = Human().playerTiles.size();
        const int discards = OwnSpot().tileCount;
        const float score = Score(0);
        const Vector3 target = c.where == Where::OwnSpot ? OwnSpotPoint() : c.where == Where::Pile ? Vector3{1.1f, 0, 0} : Nowhere();

        Drag(SlotPoint(4), target);

        EXPECT_EQ(PieceOnSlot(4), piece);
        EXPECT_EQ(PieceOnSlot(2), nullptr);
        EXPECT_EQ(OwnSpot().tileCount, discards);
        EXPECT_EQ(Turns().currentPlayerIndex, turn);
        EXPECT_EQ(Human().playerTiles.size(), held);
        // A scene waiting to load would mean that the drop had ended the hand, which the two
        // last-tile cases come closest to.
        EXPECT_EQ(engine().pendingScene(), "");
        EXPECT_EQ(Score(0), score);
    }
}

TEST_F(DragDropTest, DroppingOnAnOccupiedSlotShiftsTheRunRight) {
    struct Case {
        const char* name;
        std::vector<int> layout;  // slot of each held tile
        int from, to;
        std::vector<std::pair<int, int>> changes;  // slot, slot its piece came from (-1: empty)
    };
    std::vector<int> first14(14);
    std::iota(first14.begin(), first14.end(), 0);
    // Only slots that change are listed. In the first case piece 0 lands on 5 and the tiles of 5
    // to 13 each move one on, up to the empty 14. When the tiles reach slot 25 the last one goes
    // to slot 0. If 0 is filled too, its tile goes to the first gap before the target: with slot 2
    // empty it lands there and slot 1 stays as it was.
    const Case cases[] = {
        {"up to the first gap", first14, 0, 5,
         {{0, -1}, {5, 0}, {6, 5}, {7, 6}, {8, 7}, {9, 8}, {10, 9}, {11, 10}, {12, 11}, {13, 12}, {14, 13}}},
        {"stops at an inner gap", {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14}, 14, 3,
         {{14, -1}, {3, 14}, {4, 3}, {5, 4}, {6, 5}, {7, 6}}},
        {"across the row break", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 0, 12, {{0, -1}, {12, 0}, {13, 12}, {14, 13}}},
        {"last slot wraps to slot 0", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 23, 24, 25}, 1, 23,
         {{1, -1}, {23, 1}, {24, 23}, {25, 24}, {0, 25}}},
        {"pushed out of slot 0 into the first gap before the target", {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 23, 24, 25}, 11,
         23, {{11, -1}, {23, 11}, {24, 23}, {25, 24}, {0, 25}, {2, 0}}},
        {"own slot", first14, 4, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartHumanHand();
        LayOut(c.layout);
        std::array<GameObject*, 26> before{};
        for (int i = 0; i < 26; ++i) before[i] = PieceOnSlot(i);
        std::array<GameObject*, 26> expected = before;
        // Origins are read from before and not from expected, so the order of the changes does not
        // matter, and slots that are not listed must keep their piece.
        for (auto [slot, origin] : c.changes) expected[slot] = origin < 0 ? nullptr : before[origin];

        Drag(SlotPoint(c.from), SlotPoint(c.to));

        for (int i = 0; i < 26; ++i) {
            EXPECT_EQ(PieceOnSlot(i), expected[i]) << "slot " << i;
            if (GameObject* p = PieceOnSlot(i)) {
                EXPECT_EQ(p->GetComponent<DragDrop2D>()->tempDest, Slot(i).GetComponent<IstakaDestination>()) << "slot " << i;
                EXPECT_FLOAT_EQ(p->transform.position.x, SlotPoint(i).x) << "slot " << i;
            }
        }
    }
}

TEST_F(DragDropTest, ADropOnTheEdgeOfTwoSlotsTakesOnlyOne) {
    StartHumanHand();
    // A point that both neighbouring slot colliders contain.
    auto* left = Slot(15).GetComponent<BoxCollider2D>();
    auto* right = Slot(16).GetComponent<BoxCollider2D>();
    Vector2 edge{(SlotPoint(15).x + SlotPoint(16).x) / 2, SlotPoint(15).y};
    // Rounding may leave the midpoint just outside one collider. Each step moves it by the
    // smallest possible float, right if the left slot contains it and left otherwise, until both
    // do; 64 steps are the limit.
    for (int i = 0; i < 64 && !(left->OverlapPoint(edge) && right->OverlapPoint(edge)); ++i)
        edge.x = std::nextafter(edge.x, left->OverlapPoint(edge) ? 100.0f : -100.0f);
    ASSERT_TRUE(left->OverlapPoint(edge) && right->OverlapPoint(edge));

    GameObject* piece = PieceOnSlot(0);
    Touch(SlotPoint(0), TouchPhase::Began);
    // The piece is set on the exact point, because a difference of one float step would put it
    // inside a single slot.
    piece->transform.position = {edge.x, edge.y, -2};
    Touch({edge.x, edge.y, 0}, TouchPhase::Ended);

    int slots = 0;
    // Counts every slot that holds the piece, so a drop taken by both neighbours gives 2. The
    // lower slot, 15, is the one that must win.
    for (int i = 0; i < 26; ++i) slots += PieceOnSlot(i) == piece;
    EXPECT_EQ(slots, 1);
    EXPECT_EQ(PieceOnSlot(15), piece);
}

TEST_F(DragDropTest, DiscardingAPlayableTileIsFined) {
    enum class Kind { Plain, Islek, Joker };
    struct Case {
        const char* name;
        int hand;
        Kind kind;
        float fine;
    };
    // The fine is 250 in an ordinary hand, for a joker as for a tile that a meld takes, and twice
    // that, 500, in a riziko hand. A plain tile costs nothing.
    const Case cases[] = {
        {"tile no meld takes", 2, Kind::Plain, 0},
        {"tile a meld takes, ordinary hand", 2, Kind::Islek, 250},
        {"joker, ordinary hand", 2, Kind::Joker, 250},
        {"tile a meld takes, riziko hand", 1, Kind::Islek, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartHumanHand(c.hand);
        const int slot = FirstPlainSlot();
        GameObject* piece = PieceOnSlot(slot);
        if (c.kind == Kind::Joker) {
            SwapPieces(AJoker(), piece);
            // The swap has put another object on the slot, so the piece is read again; the old
            // pointer now belongs to a tile elsewhere.
            piece = PieceOnSlot(slot);
        }
        // The meld must lie on the table before the drop, since it is what makes the tile playable
        // and the discard a fault.
        if (c.kind == Kind::Islek) SetOnTableTaking(piece);
        DrawFromPile();

        Drag(SlotPoint(slot), OwnSpotPoint());

        EXPECT_EQ(Score(0), c.fine);
        EXPECT_EQ(OwnSpot().tileCount, 1);
        ASSERT_TRUE(OwnSpot().lastTile);
        EXPECT_EQ(OwnSpot().lastTile->Obj, piece);
        EXPECT_FLOAT_EQ(piece->transform.position.z, OwnSpotPoint().z + 2 - 0.001f);
        EXPECT_EQ(PieceOnSlot(slot), nullptr);
        // 14 dealt and one drawn make 15, and the discard brings the hand back to 14.
        EXPECT_EQ(Human().playerTiles.size(), 14u);
        for (auto& t : Human().playerTiles) EXPECT_NE(t->Obj, piece);
        EXPECT_EQ(Turns().currentPlayerIndex, 1);
        EXPECT_FALSE(Game().playersTurn);
    }
}

TEST_F(DragDropTest, TheLastHeldTileFinishesTheHand) {
    struct Case {
        const char* name;
        bool joker;
        bool pairsOpening;
        bool onPile;
        float finisherChange;  // -200 x 0.5 for a normal finish, -400 x 0.5 otherwise
    };
    // A joker as the last tile doubles the finish and is not fined as a discard: -100 becomes
    // -200, while a fine of 250 on top would leave the score at 50. Where the tile is dropped, on
    // the discard spot or on the pile, makes no difference.
    const Case cases[] = {
        {"normal finish on the discard spot", false, false, false, -100},
        {"after a pairs opening", false, true, false, -200},
        {"joker as the last tile, no discard fine", true, false, false, -200},
        {"on the middle pile", false, false, true, -100},
        {"joker on the middle pile", true, false, true, -200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartHumanHand();
        const int slot = FirstPlainSlot();
        if (c.joker) SwapPieces(AJoker(), PieceOnSlot(slot));
        GameObject* last = PieceOnSlot(slot);
        DrawFromPile();
        std::vector<GameObject*> others;
        for (auto& t : Human().playerTiles)
            if (t->Obj != last) others.push_back(t->Obj);
        for (GameObject* p : others) ToTable(p);
        // Set by hand because ToTable moves tiles without marking the player as opened;
        // openedDouble then tells a pairs opening from a normal one.
        Human().isOpened = true;
        Human().openedDouble = c.pairsOpening;
        ASSERT_EQ(Human().playerTiles.size(), 1u);

        Drag(SlotPoint(slot), c.onPile ? Vector3{1.1f, 0, 0} : OwnSpotPoint());

        EXPECT_EQ(Score(0), c.finisherChange);
        EXPECT_EQ(engine().pendingScene(), "SampleScene");
        EXPECT_EQ(Find<DontDestroy>().gameCount, 3);
        // The finishing tile does not count as a discard and the turn does not pass on: the hand
        // is over at the drop.
        EXPECT_EQ(OwnSpot().tileCount, 0);
        EXPECT_EQ(Turns().currentPlayerIndex, 0);
    }
}

TEST_F(DragDropTest, KeepingATileTakenFromTheLeftBeforeOpeningIsFined) {
    enum class Then { DiscardAnother, DiscardIt, OpenWithIt };
    struct Case {
        const char* name;
        bool openedFirst;
        Then then;
        float fine;
        int fineLines;
    };
    // Giving the taken tile back as the discard costs the same 250 as keeping it; laying it on the
    // table first is what avoids the fine. A player who had opened before taking it is not checked
    // at all.
    const Case cases[] = {
        {"still held at the discard", false, Then::DiscardAnother, 250, 1},
        {"discarded itself", false, Then::DiscardIt, 250, 1},
        {"laid on the table first", false, Then::OpenWithIt, 0, 0},
        {"taken after opening", true, Then::DiscardAnother, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartHumanHand();
        Human().isOpened = c.openedFirst;
        Bot* seat3 = Turns().players[3]->GetComponent<Bot>();
        GameObject* taken = seat3->botTiles[0]->Obj;
        if (IsJoker(taken)) taken = seat3->botTiles[1]->Obj;
        SeatThreeDiscards(taken);
        Drag(LeftSpotPoint(), Nowhere());
        // The score before the discard, so that the comparison shows what the discard alone
        // changes.
        const float seat0 = Score(0);
        // The taken tile lies on slot 14, behind the dealt ones, so the first plain slot gives a
        // different piece.
        const int slot = FirstPlainSlot();
        GameObject* other = PieceOnSlot(slot);
        if (c.then == Then::OpenWithIt) ToTable(taken);
        // Clears the lines of the deal and the take, so that the counts below belong to the
        // discard.
        ClearLog();

        if (c.then == Then::DiscardIt) Drag(SlotPoint(SlotHolding(taken)), OwnSpotPoint());
        else Drag(SlotPoint(slot), OwnSpotPoint());

        EXPECT_EQ(Score(0) - seat0, c.fine);
        EXPECT_EQ(CountLogged("Fine"), c.fineLines);
        // The check runs for each player who had not opened, even when the tile has gone to the
        // table; in that case it logs its line but sets no fine.
        EXPECT_EQ(Logged("checking tookedTiles"), !c.openedFirst);
        if (!c.openedFirst) {
            EXPECT_TRUE(Logged(other->name + " " + taken->name));
        }
        // The record is cleared at the discard whatever the outcome, so one take cannot be fined
        // again in a later turn.
        EXPECT_FALSE(Human().tookFromSide);
        EXPECT_EQ(Human().tookedTile, nullptr);
        EXPECT_EQ(Turns().currentPlayerIndex, 1);
    }
}

TEST_F(DragDropTest, AnEmptyPileAtTheTurnChangeScoresTheHandWithoutTheDiscard) {
    StartHumanHand();
    DrawFromPile();
    // Emptied after the draw, so that the turn change caused by the discard is what finds no tiles
    // left.
    Game().spawnedPieces.clear();
    Human().isOpened = true;
    Turns().anyoneOpened = true;
    const int slot = FirstPlainSlot();
    // Number and sum are read before the drop, while the tile is still held. With 90 in the hand
    // and an 8 discarded, 82 remain and the score is 410.
    const int discarded = Id(PieceOnSlot(slot)).number;
    const int kept = HeldSum() - discarded;

    Drag(SlotPoint(slot), OwnSpotPoint());

    EXPECT_EQ(Score(0), 5.0f * static_cast<float>(kept));  // 10 x 0.5 x S
    EXPECT_EQ(engine().pendingScene(), "SampleScene");
    EXPECT_EQ(OwnSpot().tileCount, 1);
}

TEST_F(DragDropTest, ATouchAlsoReportedAsAMousePressDrawsOnce) {
    StartHumanHand();
    const std::size_t pile = Game().spawnedPieces.size();
    GameObject* top = Game().spawnedPieces.back();
    // One input snapshot carries the same press as a touch and as a mouse button, so both reach
    // the game in the same step. Handled twice, the press would take two tiles, or start a second
    // drag of the same one.
    InputSnapshot press;
    press.touches.push_back({ScreenOf(PilePoint()), TouchPhase::Began});
    press.mouseDown = press.mouseHeld = true;
    press.mousePosition = press.touches[0].position;
    backend().QueueInput(press);
    RunFrames(1);
    InputSnapshot release;
    release.touches.push_back({press.mousePosition, TouchPhase::Ended});
    release.mouseUp = true;
    release.mousePosition = press.mousePosition;
    backend().QueueInput(release);
    RunFrames(1);

    EXPECT_EQ(Game().spawnedPieces.size(), pile - 1);
    EXPECT_EQ(Human().playerTiles.size(), 15u);
    EXPECT_EQ(PieceOnSlot(14), top);
    // A release played twice could show as a tile on a second slot, so the next slot is checked as
    // well.
    EXPECT_EQ(PieceOnSlot(15), nullptr);
    EXPECT_FALSE(top->GetComponent<DragDrop2D>()->dragging());
}

TEST_F(DragDropTest, ACanceledTouchKeepsThePieceHeldUntilALaterRelease) {
    StartHumanHand();
    // With the draw done, a drop on the own spot would be a valid discard, so the count of 0 below
    // really shows that the cancel played nothing.
    DrawFromPile();
    GameObject* piece = PieceOnSlot(6);
    Touch(SlotPoint(6), TouchPhase::Began);
    Touch(OwnSpotPoint(), TouchPhase::Moved);
    Touch(OwnSpotPoint(), TouchPhase::Canceled);

    EXPECT_TRUE(piece->GetComponent<DragDrop2D>()->dragging());
    EXPECT_EQ(PieceOnSlot(6), nullptr);
    EXPECT_EQ(OwnSpot().tileCount, 0) << "a cancel is no drop";
    // Touching it again and letting go plays the drop as usual.
    Touch(OwnSpotPoint(), TouchPhase::Began);
    Touch(SlotPoint(20), TouchPhase::Moved);
    Touch(SlotPoint(20), TouchPhase::Ended);
    EXPECT_EQ(PieceOnSlot(20), piece);
    EXPECT_FALSE(piece->GetComponent<DragDrop2D>()->dragging());
    EXPECT_EQ(Turns().currentPlayerIndex, 0);
}

// Found by an input storm: a piece still held after a cancelled touch lands on the home of a
// piece drawn meanwhile; the drawn piece, let go over nothing, must not push it off the rack.
TEST_F(DragDropTest, APieceDroppedOnNothingWhoseHomeWasTakenGoesToTheFirstFreeSlot) {
    StartHumanHand();
    GameObject* lifted = PieceOnSlot(2);
    Touch(SlotPoint(2), TouchPhase::Began);
    // Meanwhile another piece comes to lie on the lifted piece's home.
    GameObject* other = PieceOnSlot(5);
    Slot(5).GetComponent<IstakaDestination>()->RemovePiece();
    Slot(2).GetComponent<IstakaDestination>()->SetPiece(other);
    Touch(Nowhere(), TouchPhase::Moved);
    Touch(Nowhere(), TouchPhase::Ended);
    // The tile that now lies on slot 2 must stay; pushing it on, as a drop on a filled slot does,
    // would be wrong for a piece dropped on nothing.
    EXPECT_EQ(PieceOnSlot(2), other);
    EXPECT_EQ(SlotHolding(lifted), 5) << "slot 5 is the first free one";
}
