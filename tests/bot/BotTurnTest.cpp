/*
 * Plays single steps of a bot's turn, and in two tests the turn as a whole, and checks what they
 * leave behind: hands, pile, discard spots, scores, log lines and animations. A typical test
 * starts a hand, sets the opened and pairs flags, gives the bot its tiles and calls DrawTile, Play
 * or PassTurn through BotProbe. StartHand has to come first, since it deals new tiles over what
 * was there. PassTurn moves the turn on from currentPlayerIndex, so tests that call it directly
 * set that index beforehand. The last tests run frames or physics steps until an animation flag
 * drops.
 */
#include <algorithm>
#include <cmath>
#include <tuple>
#include "bot/BotProbe.hpp"
#include "platform/BoxCollider2D.hpp"
#include "platform/Label.hpp"
#include "player/Player.hpp"

using namespace bottest;

// No hand is started during set-up: each test picks its own hand number, because charges and fines
// differ between ordinary and riziko hands.
class BotTurnTest : public BotTable {
protected:
    GameObject& Cover(int seat) { return Object("DrawCover" + std::to_string(seat)); }
    std::string PileLabel() { return Object("RemainingTiles").GetComponent<Label>()->text(); }
    // The record a draw from the middle pile would make next.
    GameObject* PileTop() { return Game().spawnedPieces.back(); }
};

TEST_F(BotTurnTest, AKeptDiscardChargesThePreviousSeatAndLogsTheTakeLine) {
    // Only seat 1 follows the human's discards, so only seat 1 minds a pairs opening of the human's.
    const std::tuple<int, float, const char*, bool> hands[] = {
        {2, 35, "7multiplied by 0.5", false}, {1, 70, "7multiplied by 1", false}, {2, 35, "7multiplied by 0.5", true}};
    for (auto [hand, charge, line, humanPlaysPairs] : hands) {
        SCOPED_TRACE(::testing::Message() << line << (humanPlaysPairs ? ", the human opened with pairs" : ""));
        StartHand(hand);
        Find<Player>().openedDouble = humanPlaysPairs;
        Bot& bot = BotAt(2);
        bot.isOpened = true;
        bot.isDouble = false;
        Give(bot, {red(5), red(6), blue(1), black(11)});
        // Red 5-6 is only a weak run, so the strong groups are worth 0 before the draw. Red 7
        // makes 5-6-7, worth 18, and that rise is why the discard is kept.
        BotProbe::ArrangeTiles(bot);
        TileRef discard = Discard(1, red(7));
        const std::size_t pile = Game().spawnedPieces.size();

        BotProbe::DrawTile(bot);

        EXPECT_FLOAT_EQ(Scores()[1], charge);
        EXPECT_TRUE(Logged(line));
        EXPECT_FALSE(Logged("Draw from mid"));
        EXPECT_EQ(bot.botTiles.size(), 5u);
        EXPECT_EQ(bot.botTiles.back(), discard) << "the previous seat's own record is kept";
        EXPECT_FALSE(discard->Obj->activeSelf());
        // Taking the discard empties lastTile but leaves tileCount alone: it counts the tiles
        // discarded there, not the tiles still lying there.
        EXPECT_FALSE(Spot(1).lastTile);
        EXPECT_EQ(Spot(1).tileCount, 1);
        EXPECT_EQ(Game().spawnedPieces.size(), pile);
        EXPECT_TRUE(Cover(2).activeSelf());
        // The cover starts where the tile came from: the previous seat's spot here, the middle of
        // the table after a draw from the pile.
        EXPECT_EQ(Cover(2).transform.position, Object("PassDestination1").transform.position);
        EXPECT_TRUE(bot.drawAnimPlaying);
    }
}

TEST_F(BotTurnTest, ADiscardThatDoesNotRaiseTheMeldValueIsPutBackAndTheMiddleDrawn) {
    StartHand(2);
    Bot& bot = BotAt(3);
    bot.isOpened = true;
    bot.isDouble = false;
    // A run of 12 already; a nine adds nothing to it.
    Give(bot, {red(3), red(4), red(5), black(11)});
    BotProbe::ArrangeTiles(bot);
    TileRef discard = Discard(2, red(9));
    // Noted before the draw, which removes this piece from the list.
    GameObject* top = PileTop();
    const std::size_t pile = Game().spawnedPieces.size();

    BotProbe::DrawTile(bot);

    EXPECT_FALSE(ContainsRecord(bot.botTiles, discard));
    ASSERT_EQ(bot.botTiles.size(), 5u);
    EXPECT_EQ(bot.botTiles.back()->Obj, top);
    // The record made by the draw takes its colour and number from the piece.
    EXPECT_EQ(bot.botTiles.back()->Color, top->GetComponent<PieceHandler>()->color);
    EXPECT_EQ(bot.botTiles.back()->Number, top->GetComponent<PieceHandler>()->number);
    EXPECT_FALSE(top->activeSelf());
    EXPECT_EQ(Game().spawnedPieces.size(), pile - 1);
    EXPECT_EQ(PileLabel(), std::to_string(pile - 1));
    // A draw from the middle after a refused discard does not write this line. It belongs to the
    // draws where no discard was weighed, so its absence shows which way the bot went.
    EXPECT_FALSE(Logged("Draw from mid"));
    EXPECT_FLOAT_EQ(Scores()[2], 0);
    // The discard is dead where it lies.
    EXPECT_FALSE(Spot(2).lastTile);
    EXPECT_EQ(Spot(2).tileCount, 1);
    EXPECT_TRUE(discard->Obj->activeSelf());
    EXPECT_TRUE(Cover(3).activeSelf());
    EXPECT_EQ(Cover(3).transform.position, Vector3(0, 0, 0));
}

TEST_F(BotTurnTest, ATrialReadingLeavesTheJokersNewValueWhenTheDiscardIsPutBack) {
    StartHand(2);
    Bot& bot = BotAt(2);
    bot.isOpened = true;
    bot.isDouble = false;
    // The joker stands in front of red 11-12-13; with blue 3 beside black 3 the trial reading
    // makes it a 3 in a set of threes, which is worth less, so blue 3 goes back.
    auto hand = Give(bot, {red(11), red(12), red(13), black(3), joker()});
    BotProbe::ArrangeTiles(bot);
    // The starting value has to be 10, in front of 11, or the change to 3 below would prove
    // nothing.
    ASSERT_EQ(hand[4]->Number, 10);
    TileRef discard = Discard(1, blue(3));

    // The trial reading is worth 36 for the red run plus 9 for the threes, 45 in all. That is less
    // than the run with the joker in front of it, so the bot refuses blue 3.
    BotProbe::DrawTile(bot);

    EXPECT_FALSE(ContainsRecord(bot.botTiles, discard)) << "put back";
    EXPECT_FALSE(Spot(1).lastTile);
    EXPECT_FLOAT_EQ(Scores()[1], 0);
    EXPECT_EQ(bot.botTiles.size(), 6u) << "drew from the middle instead";
    // Putting the discard back does not undo the trial: the joker keeps the 3 on both its record
    // and its piece, although the set it stood for is no longer complete.
    EXPECT_EQ(hand[4]->Number, 3);
    EXPECT_EQ(hand[4]->Obj->GetComponent<PieceHandler>()->number, 3);
}

TEST_F(BotTurnTest, AJokerDiscardIsTakenFreeOnlyByAnOpenedBot) {
    struct JokerCase {
        const char* what;
        bool opened;
        bool isDouble;
        bool taken;
    };
    // Being opened is what decides here; the pairs flag makes no difference. A bot that has not
    // opened goes straight to the pile and still clears the spot.
    const JokerCase cases[] = {
        {"opened, runs and sets", true, false, true},
        {"opened, pairs hand", true, true, true},
        {"not opened: draws the middle and the joker is dead", false, false, false},
    };
    for (const JokerCase& c : cases) {
        SCOPED_TRACE(c.what);
        StartHand(1);
        Bot& bot = BotAt(2);
        bot.isOpened = c.opened;
        bot.isDouble = c.isDouble;
        Give(bot, {red(5), red(6), blue(1)});
        BotProbe::ArrangeTiles(bot);
        TileRef discard = Discard(1, joker());
        GameObject* top = PileTop();

        BotProbe::DrawTile(bot);

        EXPECT_EQ(ContainsRecord(bot.botTiles, discard), c.taken);
        EXPECT_EQ(bot.botTiles.back()->Obj, c.taken ? discard->Obj : top);
        EXPECT_EQ(Logged("Draw from mid"), !c.taken);
        EXPECT_FALSE(Spot(1).lastTile);
        EXPECT_FLOAT_EQ(Scores()[1], 0);
        // A joker is taken without a charge, so neither the score nor the log may show one.
        for (auto& [level, m] : log()) EXPECT_EQ(m.find("multiplied by"), std::string::npos);
    }
}

// Three draws the rules leave open would take nothing at all; the bot draws from the middle.
TEST_F(BotTurnTest, AnOpenedBotWithNoDiscardToWeighDrawsFromTheMiddle) {
    struct OpenCase {
        const char* what;
        int seat;
        bool humanPlaysPairs;
        bool discardThere;
        bool isDouble;
    };
    // Seat 1 draws after the human, so the human's pairs opening bars it from that discard even
    // though red 7 would raise its value. In the last case it is the bot's own pairs hand that
    // rules the tile out.
    const OpenCase cases[] = {
        {"seat 1 while the human opened with pairs", 1, true, true, false},
        {"nothing on the previous seat's spot", 2, false, false, false},
        {"a pairs hand facing a plain discard", 3, false, true, true},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.what);
        StartHand(2);
        Find<Player>().openedDouble = c.humanPlaysPairs;
        Bot& bot = BotAt(c.seat);
        bot.isOpened = true;
        bot.isDouble = c.isDouble;
        // Red 7 would complete the run.
        Give(bot, {red(5), red(6), red(5, 1), red(6, 1), blue(2), blue(2, 1), black(9), black(9, 1)});
        BotProbe::ArrangeTiles(bot);
        TileRef discard = c.discardThere ? Discard(c.seat - 1, red(7)) : nullptr;
        GameObject* top = PileTop();
        const std::size_t pile = Game().spawnedPieces.size();

        BotProbe::DrawTile(bot);

        ASSERT_EQ(bot.botTiles.size(), 9u);
        EXPECT_EQ(bot.botTiles.back()->Obj, top);
        EXPECT_EQ(Game().spawnedPieces.size(), pile - 1);
        EXPECT_TRUE(Logged("Draw from mid"));
        EXPECT_FALSE(Spot(c.seat - 1).lastTile);
        EXPECT_FLOAT_EQ(Scores()[c.seat - 1], 0);
        if (discard) {
            EXPECT_FALSE(ContainsRecord(bot.botTiles, discard));
        }
    }
}

TEST_F(BotTurnTest, AnEmptyPileEndsTheHandAtTheDrawAndOnlyTheReadingFollows) {
    StartHand(2);
    // OnStart can mark a dealt hand as a pairs hand. Clearing the flag on the three bots keeps the
    // charge below that of ordinary hands, whatever was dealt.
    for (int seat = 1; seat <= 3; ++seat) BotAt(seat).isDouble = false;
    auto& turns = Find<TurnSystem>();
    Bot& bot = BotAt(2);
    const std::size_t held = bot.botTiles.size();
    // Emptied only after the deal, which takes its tiles from the same game.
    Game().spawnedPieces.clear();
    turns.currentPlayerIndex = 2;
    bot.BotTurn();

    // Stops at the first frame that logs the turn, so the checks below see the state right after
    // the failed draw and before any later step could run.
    for (int i = 0; i < 100 && !Logged("Bot's turn"); ++i) RunFrames(1);
    EXPECT_TRUE(Logged("No more tiles to draw!"));
    EXPECT_EQ(bot.botTiles.size(), held);
    EXPECT_TRUE(Logged("Strong Groups:")) << "the dump still runs";
    // Nobody opened: the pile-out charge of an ordinary hand on every seat.
    for (int seat = 0; seat < 4; ++seat) EXPECT_FLOAT_EQ(Scores()[seat], 1000) << seat;
    EXPECT_EQ(Find<DontDestroy>().gameCount, 3);

    RunSeconds(2);
    // The ended hand is not ended again: one message, and gameCount stays at 3.
    EXPECT_EQ(CountLogged("No more tiles to draw!"), 1);
    EXPECT_FALSE(Logged("Bot is playing"));
    EXPECT_EQ(Find<DontDestroy>().gameCount, 3);
}

TEST_F(BotTurnTest, TheTurnRunsItsStepsOnTimeAndHandsTheTurnOn) {
    StartHand(2);
    std::vector<std::tuple<double, std::uint64_t, std::string>> lines;
    // Each line is stored with its time and its frame number, because the waits are checked in
    // seconds and the steps after them in frames.
    engine().log().SetSink([&](LogLevel, const std::string& m) {
        lines.emplace_back(engine().clock().time, engine().frameCount(), m);
    });
    // Finds the first line with this text, which is seat 2's even if seat 3 has begun its own
    // turn. A missing line comes back with frame 0, which the assertion on passFrame catches.
    auto when = [&](const std::string& m) {
        for (auto& line : lines)
            if (std::get<2>(line) == m) return line;
        return std::tuple<double, std::uint64_t, std::string>{-1, 0, ""};
    };
    auto& turns = Find<TurnSystem>();
    // NextTurn moves on from seat 1, so the turn under test is that of seat 2.
    turns.currentPlayerIndex = 1;
    turns.NextTurn();
    const double start = engine().clock().time;
    const double frame = backend().frameSeconds();
    // Seat 2 needs about 4 seconds at most: 1 before its turn, up to 3 before it plays and a few
    // frames. Seat 3 cannot finish as well, since two turns take at least 2 x (1 + 1.5) = 5
    // seconds plus their frames, so the index is still 3 at the end.
    RunSeconds(5);

    const double turnTime = std::get<0>(when("Bot's turn"));
    const double playTime = std::get<0>(when("Bot is playing"));
    const std::uint64_t turnFrame = std::get<1>(when("Bot's turn"));
    const std::uint64_t playFrame = std::get<1>(when("Bot is playing"));
    const std::uint64_t passFrame = std::get<1>(when("Passing turn"));
    ASSERT_GT(passFrame, 0u);
    EXPECT_GE(turnTime - start, 1.0);
    // Waits are only noticed when a frame runs, so each upper bound allows one frame more.
    EXPECT_LT(turnTime - start, 1.0 + frame + 1e-9);
    EXPECT_GE(playTime - turnTime, 1.5 - 1e-6);
    EXPECT_LT(playTime - turnTime, 3.0 + frame + 1e-6);
    // Open in that frame, then one step at the end of each frame: check, lay off, check, discard.
    EXPECT_EQ(passFrame, playFrame + 3);
    EXPECT_EQ(std::get<1>(when("Draw from mid")), turnFrame);
    EXPECT_EQ(turns.currentPlayerIndex, 3);
    EXPECT_EQ(Spot(2).tileCount, 1);
}

TEST_F(BotTurnTest, TheFinishCheckEndsTheHandByWhatIsLeft) {
    struct FinishCase {
        const char* what;
        std::vector<Face> hand;
        bool isDouble;
        std::size_t left;
        float change;  // on the finisher, in a riziko hand
    };
    const std::vector<Face> thirteens = {red(13), blue(13), black(13), yellow(13)};
    const std::vector<Face> fourPairs = {red(5), red(5, 1), blue(8), blue(8, 1), black(3), black(3, 1), red(11), red(11, 1)};
    // The hand is taken by value, so the lists shared by several cases stay as they are.
    auto with = [](std::vector<Face> hand, Face extra) {
        hand.push_back(extra);
        return hand;
    };
    // The set of four 13s has no room for a fifth tile, so the joker stays in hand and makes the
    // end type 2. A plain tile leaves the type to the pairs flag. Holding one tile or none gives
    // the same result: black 2 left over costs -200, exactly as an empty hand does.
    const FinishCase cases[] = {
        {"a joker left: end type 2", with(thirteens, joker()), false, 1, -400},
        {"a plain tile left in a pairs hand: end type 1", with(fourPairs, black(2)), true, 1, -400},
        {"a plain tile left: end type 0", with(thirteens, black(2)), false, 1, -200},
        {"nothing left: end type 0", thirteens, false, 0, -200},
        {"nothing left in a pairs hand: end type 1", fourPairs, true, 0, -400},
    };
    for (const FinishCase& c : cases) {
        SCOPED_TRACE(c.what);
        StartHand(1);
        Bot& bot = BotAt(2);
        bot.isDouble = c.isDouble;
        Give(bot, c.hand);
        BotProbe::ArrangeTiles(bot);
        BotProbe::Play(bot);
        ASSERT_TRUE(bot.isOpened);
        // Play only opens; the finish check follows at the end of the frame, so one frame has to
        // run before the scores are read.
        RunFrames(1);

        EXPECT_FLOAT_EQ(Scores()[2], c.change);
        EXPECT_EQ(Find<DontDestroy>().gameCount, 2);
        EXPECT_EQ(bot.botTiles.size(), c.left) << "a tile still held stays held";
        // More frames than the remaining steps of a turn would need: an ended hand must neither
        // discard nor end a second time.
        RunFrames(4);
        EXPECT_FALSE(Logged("Passing turn"));
        EXPECT_EQ(Find<DontDestroy>().gameCount, 2);
    }
}

TEST_F(BotTurnTest, TheDiscardPrefersLooseThenWeakThenStrongTilesThatNoMeldTakes) {
    struct DiscardCase {
        const char* what;
        std::vector<std::vector<Face>> melds;  // seat 3's melds on the table
        std::vector<Face> hand;
        int discarded;  // position in the hand
        float fine;
        int warnings;
        int handNumber = 2;  // 1, 5 and 9 are riziko hands
    };
    // The red meld 3-4-5 takes red 2 and red 6, which makes both islek. With black 7-8 in hand the
    // bot falls back on its first held tile, black 7, which no meld takes, so there is no fine.
    // With only red 2 and red 6 the fallback is islek itself and costs 250, or 500 in a riziko
    // hand. Blue 6 fits behind blue 2-5 and blue 7 before blue 8-10, so that weak run is passed
    // over for red 3.
    const DiscardCase cases[] = {
        {"the first loose tile that is not islek", {}, {joker(), red(5)}, 1, 0, 0},
        {"every loose tile islek: the first held tile", {{red(3), red(4), red(5)}},
         {black(7), black(8), red(2), red(6)}, 0, 0, 0},
        {"every loose tile islek and the first held too: fined", {{red(3), red(4), red(5)}}, {red(2), red(6)}, 0, 250, 0},
        {"weak groups: the last one with a free tile", {}, {red(3), red(4), blue(9), black(9)}, 2, 0, 0},
        {"weak groups: one with no free tile gives nothing",
         {{blue(2), blue(3), blue(4), blue(5)}, {blue(8), blue(9), blue(10)}}, {red(3), red(4), blue(6), blue(7)}, 0, 0, 0},
        {"strong groups only: the last one's free tile, with a warning each",
         {}, {red(3), red(4), red(5), blue(7), blue(8), blue(9)}, 3, 0, 2},
        {"a joker, the first held tile, when every loose tile is islek: fined", {{red(3), red(4), red(5)}},
         {joker(), red(2)}, 0, 250, 0},
        {"the same in a riziko hand", {{red(3), red(4), red(5)}}, {joker(), red(2)}, 0, 500, 0, 1},
    };
    for (const DiscardCase& c : cases) {
        SCOPED_TRACE(c.what);
        StartHand(c.handNumber);
        for (auto& meld : c.melds) AddMeld(3, meld);
        Bot& bot = BotAt(2);
        bot.isDouble = false;
        auto hand = Give(bot, c.hand);
        Find<TurnSystem>().currentPlayerIndex = 2;

        BotProbe::PassTurn(bot);

        const TileRef& expected = hand[c.discarded];
        EXPECT_EQ(Spot(2).lastTile, expected);
        // The bot keeps the discarded record here, and later tests use it to find the piece that
        // is moving.
        EXPECT_EQ(bot.randomTile, expected);
        EXPECT_EQ(Spot(2).tileCount, 1);
        EXPECT_FALSE(ContainsRecord(bot.botTiles, expected));
        EXPECT_EQ(bot.botTiles.size(), hand.size() - 1);
        // The piece of a held tile is hidden, so the discard has to show it again.
        EXPECT_TRUE(expected->Obj->activeSelf());
        EXPECT_FLOAT_EQ(Scores()[2], c.fine);
        EXPECT_TRUE(Logged(expected->Obj->name + " is islek: " + (c.fine > 0 ? "True" : "False")));
        // The level is compared along with the text, so the same words logged at another level
        // would not count.
        int warnings = 0;
        for (auto& [level, m] : log())
            if (level == LogLevel::Warning && m == "Strong tile is passed !?") ++warnings;
        EXPECT_EQ(warnings, c.warnings);
        EXPECT_TRUE(Logged("Passing turn"));
        EXPECT_EQ(Find<TurnSystem>().currentPlayerIndex, 3);
    }
}

TEST_F(BotTurnTest, DiscardsComeToRestEachNearerTheViewer) {
    StartHand(2);
    Bot& bot = BotAt(2);
    const Vector3 spot = Object("PassDestination2").transform.position;
    const Vector3 seat = Object("Bot2").transform.position;
    // The resting depth is 0.15 less 0.001 for each tile on the spot, this one included: the first
    // lies at 0.149 and the tenth at 0.14.
    for (auto [before, depth] : {std::pair{0, 0.149f}, std::pair{9, 0.14f}}) {
        SCOPED_TRACE(depth);
        Spot(2).tileCount = before;
        Give(bot, {red(1), blue(5), black(9)});
        Find<TurnSystem>().currentPlayerIndex = 2;
        BotProbe::PassTurn(bot);
        GameObject* piece = bot.randomTile->Obj;
        // The discard sets off from the bot's seat, not from where the piece lay before.
        EXPECT_EQ(piece->transform.position.x, seat.x);
        EXPECT_EQ(piece->transform.position.y, seat.y);
        for (int i = 0; i < 60 && bot.passAnimPlaying; ++i) RunFrames(1);
        EXPECT_FALSE(bot.passAnimPlaying);
        EXPECT_EQ(piece->transform.position.x, spot.x);
        EXPECT_EQ(piece->transform.position.y, spot.y);
        EXPECT_FLOAT_EQ(piece->transform.position.z, spot.z + depth);
    }
}

TEST_F(BotTurnTest, TakingTheLeftDiscardInTheFirstFramesEndsItsDiscardAnimation) {
    StartHand(2);
    Bot& seat3 = BotAt(3);
    // Slow enough that a touch where the tile is now still meets it a frame later.
    seat3.animSpeed = 3;
    Give(seat3, {red(1), blue(5), black(9)});
    Find<TurnSystem>().currentPlayerIndex = 3;
    BotProbe::PassTurn(seat3);
    // Seat 3 is followed by the human, so the turn has already passed while the tile is still
    // moving. Without both conditions there would be nothing to interrupt.
    ASSERT_TRUE(Game().playersTurn);
    ASSERT_TRUE(seat3.passAnimPlaying);
    GameObject* piece = seat3.randomTile->Obj;
    const Vector3 touched = piece->transform.position;

    Touch(touched, TouchPhase::Began);
    auto& held = Find<Player>().playerTiles;
    // The fourteen tiles dealt and the one taken. The hand grows at the touch itself, before the
    // tile is dropped on a slot.
    ASSERT_EQ(held.size(), 15u);
    EXPECT_EQ(held.back()->Obj, piece);
    // The discard is red 1, the first loose tile, so the charge is 1 x 0.5 x 10 = 5.
    EXPECT_FLOAT_EQ(Scores()[3], 5) << "the take is charged as ever";
    EXPECT_FALSE(seat3.passAnimPlaying);
    const Vector3 underPointer = piece->transform.position;
    // The pointer stays still, so any movement would come from the discard animation still pulling
    // the piece towards its spot.
    for (int i = 0; i < 10; ++i) {
        Touch(touched, TouchPhase::Stationary);
        ASSERT_EQ(piece->transform.position, underPointer) << "frame " << i;
    }

    const Vector3 slot = Object("IstakaDestination20").transform.position;
    Touch(slot, TouchPhase::Moved);
    Touch(slot, TouchPhase::Ended);
    RunFrames(30);
    // A tile at rest lies 0.01 in front of its slot.
    EXPECT_EQ(piece->transform.position, slot + Vector3(0, 0, -0.01f));
    EXPECT_EQ(Spot(3).tileCount, 1) << "the discard's count stays";
}

TEST_F(BotTurnTest, ADiscardOnItsWayThatIsNotTheUncoveredLeftDiscardCannotBeLifted) {
    // Seat 1's discard is not the human's to take at all; seat 3's would be, but for the cover.
    for (int seat : {1, 3}) {
        SCOPED_TRACE(seat);
        StartHand(2);
        Bot& bot = BotAt(seat);
        bot.animSpeed = 3;  // its dealt tiles: none of them is the human's
        Find<TurnSystem>().currentPlayerIndex = seat;
        BotProbe::PassTurn(bot);
        ASSERT_TRUE(bot.passAnimPlaying);
        // Seat 3's spot stays covered: the tile must not be taken in flight either.
        Game().preDest->GetComponent<BoxCollider2D>()->enabled = true;
        GameObject* piece = bot.randomTile->Obj;
        const auto held = Find<Player>().playerTiles.size();
        const auto scores = Scores();
        const Vector3 touched = piece->transform.position;

        Touch(touched, TouchPhase::Began);
        const Vector3 slot = Object("IstakaDestination20").transform.position;
        Touch(slot, TouchPhase::Moved);
        Touch(slot, TouchPhase::Ended);
        // The same drag is tried with the mouse, starting from where the piece is now, since it
        // has moved on during the touches.
        MouseDrag(piece->transform.position, slot);
        EXPECT_EQ(Find<Player>().playerTiles.size(), held);
        EXPECT_EQ(PieceOnSlot(20), nullptr);
        EXPECT_EQ(Scores(), scores);
        for (int i = 0; i < 120 && bot.passAnimPlaying; ++i) RunFrames(1);
        EXPECT_FALSE(bot.passAnimPlaying) << "the discard reaches its spot";
    }
}

TEST_F(BotTurnTest, TheDrawCoverWaitsForTheDiscardAndHidesWhenItArrives) {
    StartHand(2);
    Bot& bot = BotAt(1);
    bot.animSpeed = 3;  // slow enough that both paths take many steps
    Give(bot, {red(1), blue(5), black(9)});
    BotProbe::DrawTile(bot);  // not opened: from the middle
    Find<TurnSystem>().currentPlayerIndex = 1;
    BotProbe::PassTurn(bot);
    ASSERT_TRUE(bot.drawAnimPlaying);
    ASSERT_TRUE(bot.passAnimPlaying);
    GameObject& cover = Cover(1);
    Transform& discard = bot.randomTile->Obj->transform;
    const Vector3 start = discard.position;
    // The distance covered by one physics step, used below to measure the movement.
    const float step = bot.animSpeed * engine().clock().fixedDeltaTime;

    RunFrames(1);
    // Whole fixed steps along a straight line.
    const float moved = Vector3::Distance(start, discard.position);
    EXPECT_GT(moved, 0);
    // A frame can hold more than one physics step, so the distance is only required to be a whole
    // multiple of a step.
    EXPECT_NEAR(std::remainder(moved, step), 0, 1e-4);
    // Each physics step moves it one step nearer, never past the spot, and the last puts it there.
    const Vector3 target = bot.passDestination->position + bot.offset;
    // Steps are made by hand, one per pass, so each can be measured. During all of them the cover
    // has to stay in the middle, although its own animation flag is already set.
    while (bot.passAnimPlaying) {
        EXPECT_EQ(cover.transform.position, Vector3(0, 0, 0));
        const Vector3 before = discard.position;
        bot.OnPhysicsStep();
        EXPECT_NEAR(Vector3::Distance(before, discard.position), std::min(step, Vector3::Distance(before, target)), 0.01f);
    }
    // Compared exactly: the last, shorter step puts the tile on the target and not merely near it.
    EXPECT_EQ(discard.position, target);
    EXPECT_TRUE(bot.drawAnimPlaying);
    // Only now does the cover travel to the seat, where it is hidden.
    for (int i = 0; i < 600 && bot.drawAnimPlaying; ++i) RunFrames(1);
    EXPECT_FALSE(bot.drawAnimPlaying);
    EXPECT_EQ(cover.transform.position, Object("Bot1").transform.position);
    EXPECT_FALSE(cover.activeSelf());
}
