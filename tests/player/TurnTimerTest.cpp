/*
 * Checks what becomes of the human's turn when its time limit runs out. Each test deals a hand
 * with a limit given in SceneSettings, lets seconds or frames pass, and then reads the human's
 * discard spot, the hand and the turn index. Before a draw the time-out passes on the pile's top
 * tile, after one it gives up a held tile. The later tests cover the slider, the fresh limit of a
 * new turn, and a piece that is still held when the limit passes.
 */
#include "support/TableFixture.hpp"
#include "bot/Bot.hpp"
#include "platform/BoxCollider2D.hpp"
#include "platform/Label.hpp"
#include "platform/Slider.hpp"
#include "player/DragDrop2D.hpp"
#include "player/Player.hpp"
#include "table/DontDestroy.hpp"
#include "table/GameManager.hpp"
#include "table/IstakaDestination.hpp"
#include "table/PassDestination.hpp"
#include "table/PieceHandler.hpp"
#include "table/TurnSystem.hpp"

class TurnTimerTest : public TableFixture {
protected:
    GameManager& Game() { return Find<GameManager>(); }
    Player& Human() { return Find<Player>(); }
    TurnSystem& Turns() { return Find<TurnSystem>(); }
    PassDestination& OwnSpot() { return *Object("PassDestination0").GetComponent<PassDestination>(); }
    Vector3 OwnSpotPoint() { return Object("PassDestination0").transform.position; }
    Vector3 SlotPoint(int i) { return Slot(i).transform.position; }
    // For preDest and midCover an enabled collider goes with a source the human may not take from,
    // as the checks after a time-out show.
    static bool Covered(GameObject* object) { return object->GetComponent<BoxCollider2D>()->enabled; }

    // The pile's top is the last entry of spawnedPieces. Its position is read once, so that both
    // touch phases hit the same point and count as a tap, even after the tile has left the pile.
    void DrawFromPile() {
        Vector3 pile = Game().spawnedPieces.back()->transform.position;
        Touch(pile, TouchPhase::Began);
        Touch(pile, TouchPhase::Ended);
    }
};

TEST_F(TurnTimerTest, TimeUpBeforeTheDrawSendsThePileTopToTheOwnSpot) {
    StartHumanHand(2, 7, SceneSettings{5});
    // Seat 3's discard lies open to the human until the turn times out.
    Bot* seat3 = Turns().players[3]->GetComponent<Bot>();
    GameObject* left = seat3->botTiles[0]->Obj;
    if (left->GetComponent<PieceHandler>()->isOkey) left = seat3->botTiles[1]->Obj;
    SeatThreeDiscards(left);
    ASSERT_FALSE(Covered(Game().preDest));
    const std::size_t pile = Game().spawnedPieces.size();
    GameObject* top = Game().spawnedPieces.back();
    // A copy, not a reference, so that a tile added to or taken from the hand by the time-out
    // shows up in the comparison.
    const auto held = Human().playerTiles;

    // The two waits bracket the 5 second limit: nothing at 4.5, fired by 5.5.
    RunSeconds(4.5);
    EXPECT_EQ(OwnSpot().tileCount, 0) << "fired early";
    RunSeconds(1);

    EXPECT_EQ(Game().spawnedPieces.size(), pile - 1);
    EXPECT_EQ(Object("RemainingTiles").GetComponent<Label>()->text(), std::to_string(pile - 1));
    EXPECT_EQ(Human().playerTiles, held);
    EXPECT_EQ(OwnSpot().tileCount, 1);
    ASSERT_TRUE(OwnSpot().lastTile);
    EXPECT_EQ(OwnSpot().lastTile->Obj, top);
    const Vector3 spot = OwnSpotPoint();
    EXPECT_FLOAT_EQ(top->transform.position.z, spot.z + 2 - 0.001f);
    EXPECT_FLOAT_EQ(top->transform.position.x, spot.x);
    EXPECT_FALSE(Game().canTakePieceFromMid);
    EXPECT_TRUE(Covered(Game().midCover));
    EXPECT_TRUE(Covered(Game().preDest));
    // Seat 3's discard is no longer on offer once the turn has passed.
    EXPECT_FALSE(Game().preDest->GetComponent<PassDestination>()->lastTile);
    EXPECT_EQ(Turns().currentPlayerIndex, 1);
    // A time-out costs the human no points.
    EXPECT_EQ(Find<DontDestroy>().playerScores[0], 0);
}

TEST_F(TurnTimerTest, TimeUpAfterTheDrawDiscardsARandomHeldTile) {
    StartHumanHand(2, 7, SceneSettings{5});
    DrawFromPile();
    ASSERT_EQ(Human().playerTiles.size(), 15u);
    // Empty slots are recorded as null, so the later loop can prove that one slot was emptied and
    // the others, empty ones included, stayed as they were.
    std::vector<GameObject*> rack(26);
    for (int i = 0; i < 26; ++i) rack[i] = PieceOnSlot(i);

    RunSeconds(5);

    ASSERT_TRUE(OwnSpot().lastTile);
    // The tile is picked at random, so the test learns from the spot which one went and judges the
    // hand and rack by it.
    GameObject* out = OwnSpot().lastTile->Obj;
    EXPECT_EQ(Human().playerTiles.size(), 14u);
    for (auto& t : Human().playerTiles) EXPECT_NE(t->Obj, out);
    for (int i = 0; i < 26; ++i) EXPECT_EQ(PieceOnSlot(i), rack[i] == out ? nullptr : rack[i]) << "slot " << i;
    EXPECT_EQ(out->GetComponent<DragDrop2D>()->tempDest, nullptr);
    EXPECT_FLOAT_EQ(out->transform.position.z, OwnSpotPoint().z + 2 - 0.001f);
    // Seat 1 takes from the human's spot.
    Bot* seat1 = Turns().players[1]->GetComponent<Bot>();
    EXPECT_EQ(seat1->preDestination->GetComponent<PassDestination>()->lastTile->Obj, out);
    EXPECT_EQ(Turns().currentPlayerIndex, 1);
    EXPECT_EQ(Find<DontDestroy>().playerScores[0], 0);
}

TEST_F(TurnTimerTest, RunsTheHumansSliderDownAndFiresOnceInATurn) {
    StartHumanHand(2, 7, SceneSettings{5});
    Slider* slider = Turns().sliderUI[0];
    ASSERT_NE(slider, nullptr);
    RunSeconds(2.5);
    EXPECT_NEAR(slider->value(), 2.5f, 0.1f);
    // Stops on the frame of the time-out, before seat 1 can act. The cap of 200 frames turns a
    // timer that never fires into a failed assertion instead of an endless loop.
    for (int i = 0; i < 200 && OwnSpot().tileCount == 0; ++i) RunFrames(1);
    ASSERT_EQ(OwnSpot().tileCount, 1);
    EXPECT_FLOAT_EQ(slider->value(), slider->maxValue);
    // The turn stays the human's without a break the timer could see (before seat 1 acts):
    // still one time-out, though the limit is long past.
    Turns().currentPlayerIndex = 0;
    Game().playersTurn = true;
    RunSeconds(0.5);
    EXPECT_EQ(OwnSpot().tileCount, 1);
    EXPECT_EQ(Turns().currentPlayerIndex, 0);
}

TEST_F(TurnTimerTest, ANewTurnOfTheHumanGetsTheFullTimeAgain) {
    // Short enough that the seats in between never act (a bot acts a second after its turn starts).
    StartHumanHand(2, 7, SceneSettings{0.5f});
    RunSeconds(0.55);
    ASSERT_EQ(OwnSpot().tileCount, 1);
    Turns().currentPlayerIndex = 3;
    // Moving on from seat 3 wraps round to seat 0, which starts a new human turn without any bot
    // having played.
    Turns().NextTurn();
    ASSERT_TRUE(Game().playersTurn);
    // 0.4 seconds is within the new limit of 0.5, and the next wait brings it to 0.55. Time
    // carried over from the last turn would fire during this first wait.
    RunSeconds(0.4);
    EXPECT_EQ(OwnSpot().tileCount, 1);
    RunSeconds(0.15);
    EXPECT_EQ(OwnSpot().tileCount, 2);
}

TEST_F(TurnTimerTest, WaitsWhileAPieceIsHeld) {
    StartHumanHand(2, 7, SceneSettings{5});
    GameObject* piece = PieceOnSlot(2);
    // No Ended phase follows yet, so the piece stays held through the 8 seconds, well past the
    // limit of 5.
    Touch(SlotPoint(2), TouchPhase::Began);
    RunSeconds(8);
    EXPECT_EQ(OwnSpot().tileCount, 0);
    EXPECT_TRUE(piece->GetComponent<DragDrop2D>()->dragging());
    EXPECT_EQ(Turns().currentPlayerIndex, 0);

    // Released on the rack: the turn is still the human's, so the time-out follows at once.
    Touch(SlotPoint(20), TouchPhase::Moved);
    Touch(SlotPoint(20), TouchPhase::Ended);
    EXPECT_EQ(PieceOnSlot(20), piece);
    RunFrames(1);
    EXPECT_EQ(OwnSpot().tileCount, 1);
    EXPECT_EQ(Turns().currentPlayerIndex, 1);
}

TEST_F(TurnTimerTest, ADiscardReleasedAfterTheLimitEndsTheTurnWithoutATimeOut) {
    StartHumanHand(2, 7, SceneSettings{5});
    DrawFromPile();
    GameObject* piece = PieceOnSlot(2);
    Touch(SlotPoint(2), TouchPhase::Began);
    RunSeconds(6);
    Touch(OwnSpotPoint(), TouchPhase::Moved);
    Touch(OwnSpotPoint(), TouchPhase::Ended);
    // Extra frames give a late time-out the chance to show itself as a second tile on the spot or
    // a hand below 14.
    RunFrames(5);

    EXPECT_EQ(OwnSpot().tileCount, 1);
    ASSERT_TRUE(OwnSpot().lastTile);
    EXPECT_EQ(OwnSpot().lastTile->Obj, piece);
    EXPECT_EQ(Human().playerTiles.size(), 14u);
}
