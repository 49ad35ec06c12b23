#include "support/TableFixture.hpp"
#include "platform/BoxCollider2D.hpp"
#include "platform/Label.hpp"
#include "platform/Slider.hpp"
#include "player/Player.hpp"
#include "table/GameManager.hpp"
#include "table/PassDestination.hpp"
#include "table/TurnSystem.hpp"

namespace {
bool Covered(GameObject* object) { return object->GetComponent<BoxCollider2D>()->enabled; }
}  // namespace

class TurnTimerTest : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        StartHumanHand(2, 7, SceneSettings{5});
    }
    PassDestination& OwnSpot() { return *Object("PassDestination0").GetComponent<PassDestination>(); }
};

TEST_F(TurnTimerTest, TimeUpBeforeTheDrawSendsThePileTopToTheOwnSpot) {
    auto& game = Find<GameManager>();
    auto& player = Find<Player>();
    ASSERT_TRUE(game.playersTurn);
    const std::size_t pile = game.spawnedPieces.size();
    GameObject* top = game.spawnedPieces.back();
    const auto held = player.playerTiles;

    RunSeconds(4.5);
    EXPECT_EQ(OwnSpot().tileCount, 0) << "fired early";
    RunSeconds(1);

    EXPECT_EQ(game.spawnedPieces.size(), pile - 1);
    EXPECT_EQ(player.playerTiles, held);
    EXPECT_EQ(OwnSpot().tileCount, 1);
    ASSERT_TRUE(OwnSpot().lastTile);
    EXPECT_EQ(OwnSpot().lastTile->Obj, top);
    const Vector3 spot = Object("PassDestination0").transform.position;
    EXPECT_FLOAT_EQ(top->transform.position.z, spot.z + 2 - 0.001f);
    EXPECT_FLOAT_EQ(top->transform.position.x, spot.x);
    // The draw is closed: the pile and the left discard are covered and nothing is takeable.
    EXPECT_FALSE(game.canTakePieceFromMid);
    EXPECT_TRUE(Covered(game.midCover));
    EXPECT_TRUE(Covered(game.preDest));
    EXPECT_FALSE(game.preDest->GetComponent<PassDestination>()->lastTile);
    EXPECT_EQ(Find<TurnSystem>().currentPlayerIndex, 1);
    EXPECT_EQ(Object("RemainingTiles").GetComponent<Label>()->text(), std::to_string(pile - 1));
}

TEST_F(TurnTimerTest, RunsTheHumansSliderDownAndFiresOncePerTurn) {
    auto& turns = Find<TurnSystem>();
    Slider* slider = turns.sliderUI[0];
    ASSERT_NE(slider, nullptr);
    RunSeconds(2.5);
    EXPECT_NEAR(slider->value(), 2.5f, 0.1f);
    RunSeconds(3);
    EXPECT_EQ(OwnSpot().tileCount, 1);
    EXPECT_FLOAT_EQ(slider->value(), slider->maxValue);

    // Seat 1 holds the turn (its turn does nothing here): no second time-out.
    RunSeconds(20);
    EXPECT_EQ(OwnSpot().tileCount, 1);

    // Back to the human: a new turn, a full five seconds again.
    turns.NextTurn();
    turns.NextTurn();
    turns.NextTurn();
    ASSERT_EQ(turns.currentPlayerIndex, 0);
    RunSeconds(4.5);
    EXPECT_EQ(OwnSpot().tileCount, 1);
    RunSeconds(1);
    EXPECT_EQ(OwnSpot().tileCount, 2);
}
