/*
 * Checks how the turn moves around the four seats, where seat 0 is the human and seats 1 to 3 are
 * bots: who starts a hand, what a turn change does to covers, marker and sliders, and how an empty
 * pile ends the hand. Loading a table moves the stored starting seat on by one, so a test picks
 * the first mover by storing the seat before it. Tests of a turn change then set up the table by
 * hand, call NextTurn directly and read the result before another frame can run.
 */
#include <optional>
#include <set>
#include <string>
#include "bot/Bot.hpp"
#include "platform/BoxCollider2D.hpp"
#include "platform/Slider.hpp"
#include "player/Player.hpp"
#include "support/TableFixture.hpp"
#include "table/DontDestroy.hpp"
#include "table/GameManager.hpp"
#include "table/OpenManager.hpp"
#include "table/PassDestination.hpp"
#include "table/PieceHandler.hpp"
#include "table/TurnSystem.hpp"

class TurnSystemTest : public TableFixture {
protected:
    // A table whose stored starting seat is the given one (nothing stored for std::nullopt).
    void StartStored(std::uint64_t seed, std::optional<int> stored) {
        // The seat must be stored after the engine is made and before the table loads, because the
        // load reads it and writes back the seat that starts. Every call makes a new engine, so
        // objects found earlier are no longer valid.
        MakeEngine(seed);
        if (stored) engine().store().SetInt("currentPlayerIndex", *stored);
        engine().LoadScene(kTableScene);
        RunFrames(1);
    }
    // The stored seat 3 hands the first turn to the human, so no bot is playing.
    void StartWithHuman() { StartStored(5, 3); }

    TurnSystem& Turns() { return Find<TurnSystem>(); }
    GameManager& Game() { return Find<GameManager>(); }
    Slider& TurnSlider(int seat) { return *Object("TurnSlider" + std::to_string(seat)).GetComponent<Slider>(); }
    bool ColliderOn(const std::string& name) { return Object(name).GetComponent<BoxCollider2D>()->enabled; }
    // The default of -100 is no seat and none of the bad values used below, so a missing key
    // cannot pass for a stored one.
    int Stored() { return engine().store().GetInt("currentPlayerIndex", -100); }
    // Hand 1 is a riziko hand: its only jokers are the false jokers 104 and 105.
    TileRef Red(int number, int copy = 1) { return MakeTile(Piece(52 + 2 * (number - 1) + copy), "red", number); }
};

TEST_F(TurnSystemTest, WithoutStoredSeatTheFirstSeatIsRandomAndStored) {
    std::set<int> firstSeats;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        StartStored(seed, std::nullopt);
        int first = Turns().currentPlayerIndex;
        ASSERT_GE(first, 0);
        ASSERT_LE(first, 3);
        EXPECT_EQ(Stored(), first);
        firstSeats.insert(first);
    }
    EXPECT_EQ(firstSeats, (std::set<int>{0, 1, 2, 3})) << "any seat may start a match";
}

TEST_F(TurnSystemTest, StoredThreeStartsTheHumanWithThePileUncovered) {
    StartWithHuman();
    EXPECT_EQ(Turns().currentPlayerIndex, 0);
    EXPECT_EQ(Stored(), 0);
    EXPECT_TRUE(Game().canTakePieceFromMid);
    EXPECT_TRUE(Game().playersTurn);
    // A cover blocks what lies under it while its collider is enabled, so a disabled one means the
    // pile can be used.
    EXPECT_FALSE(ColliderOn("MidCover"));
    EXPECT_TRUE(ColliderOn("PassDestination3"));  // nobody has discarded yet
    EXPECT_TRUE(Object("PlayerPassSprite").activeSelf());
}

TEST_F(TurnSystemTest, FirstTurnAtABotHidesTheTurnMarker) {
    // Stored seat 0 makes seat 1 start, by (0 + 1) % 4.
    StartStored(5, 0);
    EXPECT_EQ(Turns().currentPlayerIndex, 1);
    EXPECT_EQ(Stored(), 1);
    EXPECT_FALSE(Object("PlayerPassSprite").activeSelf());
    EXPECT_FALSE(Game().playersTurn);
    EXPECT_FALSE(Game().canTakePieceFromMid);
    EXPECT_TRUE(ColliderOn("MidCover"));
}

TEST_F(TurnSystemTest, EveryHandStartsOneSeatAfterTheLast) {
    StartStored(9, std::nullopt);
    int first = Turns().currentPlayerIndex;
    // Five reloads go once around the table and one further, so the step from seat 3 to seat 0 is
    // included whatever the first seat was.
    for (int hand = 1; hand <= 5; ++hand) {
        engine().LoadScene(kTableScene);
        RunFrames(1);
        EXPECT_EQ(Turns().currentPlayerIndex, (first + hand) % 4) << "hand " << hand;
        EXPECT_EQ(Stored(), (first + hand) % 4);
    }
}

TEST_F(TurnSystemTest, StoredValueOutsideTheSeatsIsTreatedAsAbsent) {
    // A seed whose random start is seat 2: none of the bad values below would lead there by (v + 1) % 4.
    std::uint64_t seed = 1;
    for (; seed < 100; ++seed) {
        StartStored(seed, std::nullopt);
        if (Turns().currentPlayerIndex == 2) break;
    }
    ASSERT_LT(seed, 100u);
    // Taken as seats, these values would start seats 1, 3, 0 and 0. Reusing the seed found above
    // makes the random choice land on 2 again, which tells the two paths apart.
    for (int bad : {4, 6, 7, -1}) {
        SCOPED_TRACE(testing::Message() << "stored " << bad);
        StartStored(seed, bad);
        EXPECT_EQ(Turns().currentPlayerIndex, 2);
        EXPECT_EQ(Stored(), 2);
    }
}

TEST_F(TurnSystemTest, TurnToTheHumanUncoversTheLeftDiscardOnlyWhenNoMeldTakesIt) {
    struct Case {
        const char* what;
        bool joker;
        int number;  // red; the table holds red 3-4-5
        bool staysCovered;
    };
    const Case cases[] = {
        {"a tile the run takes", false, 6, true},
        {"a joker", true, 0, true},
        {"a tile no meld takes", false, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartWithHuman();
        auto& open = Find<OpenManager>();
        // The meld uses copy 0 of each tile and the discard copy 1, so no piece is in two places.
        // A red 3-4-5 run can grow by red 6 but not by red 9. Each meld also needs its entry in
        // subGroupType, so both lists are extended together.
        open.tileList[2].push_back({Red(3, 0), Red(4, 0), Red(5, 0)});
        open.subGroupType[2].push_back(0);
        TileRef discard = c.joker ? MakeTile(Piece(104), "", 0) : Red(c.number);
        Object("PassDestination3").GetComponent<PassDestination>()->lastTile = discard;
        // As seat 3's turn leaves things: the pile covered and the human not to move.
        Turns().currentPlayerIndex = 3;
        Object("MidCover").GetComponent<BoxCollider2D>()->enabled = true;
        // The human's start already left these flags the way the test expects them at the end.
        // They are turned round first so that only NextTurn can set them.
        Game().canTakePieceFromMid = false;
        Game().playersTurn = false;
        Object("PlayerPassSprite").SetActive(false);

        Turns().NextTurn();

        EXPECT_EQ(Turns().currentPlayerIndex, 0);
        EXPECT_EQ(ColliderOn("PassDestination3"), c.staysCovered);
        EXPECT_FALSE(ColliderOn("MidCover"));
        EXPECT_TRUE(Game().canTakePieceFromMid);
        EXPECT_TRUE(Game().playersTurn);
        EXPECT_TRUE(Object("PlayerPassSprite").activeSelf());
    }
}

TEST_F(TurnSystemTest, TurnToABotHidesTheMarkerAndResetsTheLayOffCount) {
    StartWithHuman();
    Find<Player>().isleCount = 2;
    Turns().NextTurn();
    EXPECT_EQ(Turns().currentPlayerIndex, 1);
    EXPECT_FALSE(Game().playersTurn);
    EXPECT_FALSE(Object("PlayerPassSprite").activeSelf());
    EXPECT_EQ(Find<Player>().isleCount, 0);
    // No pending scene means that the hand goes on.
    EXPECT_EQ(engine().pendingScene(), "");
}

TEST_F(TurnSystemTest, TurnChangeRefillsTheOldAndNewSeatsSliders) {
    StartWithHuman();
    // A value of 5 on every slider shows which ones are refilled: the seat that just moved and the
    // one that is next, but not the other two.
    for (int seat = 0; seat < 4; ++seat) TurnSlider(seat).SetValue(5);
    Turns().currentPlayerIndex = 3;
    Turns().NextTurn();
    EXPECT_FLOAT_EQ(TurnSlider(3).value(), TurnSlider(3).maxValue);
    EXPECT_FLOAT_EQ(TurnSlider(0).value(), TurnSlider(0).maxValue);
    EXPECT_FLOAT_EQ(TurnSlider(1).value(), 5);
    EXPECT_FLOAT_EQ(TurnSlider(2).value(), 5);
}

TEST_F(TurnSystemTest, OnlyABotsSliderRunsDownWithFrameTime) {
    const float frame = static_cast<float>(backend().frameSeconds());
    StartWithHuman();
    // The human's slider belongs to the human's time-out; the turn system's frame leaves it alone.
    TurnSlider(0).SetValue(10);
    // Calling the turn system's frame directly keeps the human's own time-out from running, which
    // would lower the slider too.
    for (int i = 0; i < 9; ++i) Turns().OnFrame();
    EXPECT_FLOAT_EQ(TurnSlider(0).value(), 10);

    StartStored(5, 0);  // seat 1 to move; it acts only after a second
    float start = TurnSlider(1).value();
    // Starting the table already ran one frame, so the bot's slider is one frame below its
    // maximum.
    EXPECT_NEAR(start, TurnSlider(1).maxValue - frame, 1e-4);
    RunFrames(9);
    EXPECT_NEAR(TurnSlider(1).value(), start - 9 * frame, 1e-4);
    for (int seat : {0, 2, 3}) EXPECT_FLOAT_EQ(TurnSlider(seat).value(), TurnSlider(seat).maxValue) << seat;
}

TEST_F(TurnSystemTest, TurnChangeAtAnEmptyPileStillStartsTheNextSeatsTurn) {
    for (int from : {3, 1}) {
        SCOPED_TRACE(from == 3 ? "to the human" : "to a bot");
        StartWithHuman();
        Object("MidCover").GetComponent<BoxCollider2D>()->enabled = true;
        Game().canTakePieceFromMid = Game().playersTurn = false;
        Game().spawnedPieces.clear();
        Turns().currentPlayerIndex = from;
        // A bot's turn runs as a sequence, so one more than before the call shows that it has
        // started.
        const std::size_t sequences = engine().runningSequences();

        Turns().NextTurn();

        // The next table is only requested at this point. The current one stays until a frame
        // runs, which is why the new turn can still be seen on it.
        EXPECT_EQ(engine().pendingScene(), kTableScene) << "the hand is scored";
        if (from == 3) {
            EXPECT_TRUE(Game().playersTurn);
            EXPECT_TRUE(Game().canTakePieceFromMid);
            EXPECT_FALSE(ColliderOn("MidCover"));
            EXPECT_TRUE(Object("PlayerPassSprite").activeSelf());
        } else {
            EXPECT_FALSE(Game().playersTurn);
            EXPECT_EQ(engine().runningSequences(), sequences + 1) << "seat 2's turn has begun";
            EXPECT_FALSE(Object("PlayerPassSprite").activeSelf());
        }
    }
}

TEST_F(TurnSystemTest, TurnChangeAtAnEmptyPileEndsTheHandAsPileOut) {
    StartWithHuman();
    auto& match = Find<DontDestroy>();
    // Hand 1 is a riziko hand, so the count is raised and the table loaded again. Storing 3 gives
    // the human the first turn once more. The match object outlives the load, so its reference
    // stays usable.
    match.gameCount = 2;  // an ordinary hand
    engine().store().SetInt("currentPlayerIndex", 3);
    engine().LoadScene(kTableScene);
    RunFrames(1);
    for (int seat = 1; seat <= 3; ++seat) {
        Bot& bot = *Object("Bot" + std::to_string(seat)).GetComponent<Bot>();
        // With no bot opened or playing doubles, all seats are in the same position and get the
        // same penalty.
        bot.isOpened = false;
        bot.isDouble = false;
    }
    match.playerScores = {1, 2, 3, 4};
    Game().spawnedPieces.clear();
    Turns().currentPlayerIndex = 1;

    Turns().NextTurn();

    EXPECT_EQ(Turns().currentPlayerIndex, 2);
    // Each seat gets 1000 on top of its earlier total, so 1 becomes 1001. The different starting
    // totals show that scores are added to and not replaced.
    EXPECT_EQ(match.playerScores, (std::vector<float>{1001, 1002, 1003, 1004}));
    EXPECT_EQ(match.gameCount, 3);
    EXPECT_EQ(engine().pendingScene(), kTableScene);
}
