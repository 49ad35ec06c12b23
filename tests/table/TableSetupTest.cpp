/*
 * Checks how a hand is set up: the identity of the 106 pieces, the jokers an indicator makes, the
 * split between pile, rack and bots, the layout of groups on the 26 rack slots, and what survives
 * from one hand to the next. Each test starts a table from a seed through the fixture and then
 * reads or calls the live scene objects. Hand count and totals live on DontDestroy, so a test
 * changes them there and loads the table again to see them used. Objects of the old scene have to
 * be looked up anew after such a load.
 */
#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include "bot/Bot.hpp"
#include "platform/Label.hpp"
#include "platform/SpriteRenderer.hpp"
#include "player/DragDrop2D.hpp"
#include "player/Player.hpp"
#include "support/TableFixture.hpp"
#include "table/DontDestroy.hpp"
#include "table/GameManager.hpp"
#include "table/IstakaDestination.hpp"
#include "table/PieceHandler.hpp"
#include "table/TurnSystem.hpp"

namespace {

class TableSetupTest : public TableFixture {
protected:
    // A table for the given hand of the match: the first table is hand 1, the next is dealt anew.
    void StartHand(std::uint64_t seed, int hand) {
        // The first table has to exist before the hand count can be changed, since the count sits
        // on an object of that table. The second load then deals with the new count, and the frame
        // after it is needed before the new table is read.
        StartTable(seed);
        if (hand == 1) return;
        Find<DontDestroy>().gameCount = hand;
        engine().LoadScene(kTableScene);
        RunFrames(1);
    }
    // Searches all the pieces by address. The result is -1 for a pointer that is none of them,
    // which includes the null indicator of a riziko hand.
    int CreationIndex(GameObject* piece) {
        for (int c = 0; c < 106; ++c)
            if (Piece(c) == piece) return c;
        return -1;
    }
    // The indexes come out in ascending order, so callers can compare the whole vector with a
    // literal such as {52, 53}.
    std::vector<int> Jokers() {
        std::vector<int> found;
        for (int c = 0; c < 106; ++c)
            if (Piece(c)->GetComponent<PieceHandler>()->isOkey) found.push_back(c);
        return found;
    }
};

TEST_F(TableSetupTest, PiecesGetTheirIdentityFromTheirCreationIndex) {
    // Hand 2 has an indicator, so two of the numbered pieces are jokers here.
    StartHand(11, 2);
    // The rows of the identity table: each number twice in a row, colour after colour.
    struct Row {
        int first, last;
        const char* color;
        const char* face;
    };
    const Row rows[] = {{0, 25, "black", "Black"}, {26, 51, "blue", "Blue"}, {52, 77, "red", "Red"},
                        {78, 103, "yellow", "Yellow"}};
    for (const Row& row : rows)
        for (int c = row.first; c <= row.last; ++c) {
            SCOPED_TRACE(c);
            // Integer division pairs the copies: in the blue row 38 gives 12 / 2 + 1 = 7, and 39
            // gives 13 / 2 + 1 = 7 as well.
            const int number = (c - row.first) / 2 + 1;
            const std::string face = row.face + std::to_string(number);
            auto* ph = Piece(c)->GetComponent<PieceHandler>();
            EXPECT_EQ(ph->color, row.color);
            EXPECT_EQ(ph->number, number);
            EXPECT_EQ(Piece(c)->name, "Piece" + face);
            // A joker shows the joker sprite in place of its own face, so only the sprite check is
            // skipped for it. Its name, colour and number still follow the index.
            if (!ph->isOkey) {
                EXPECT_EQ(Piece(c)->GetComponent<SpriteRenderer>()->sprite.name, face);
            }
            EXPECT_FALSE(ph->isFakeOkey);
        }
    // And a few of them spelt out.
    const std::tuple<int, const char*, int> named[] = {{0, "black", 1}, {1, "black", 1}, {2, "black", 2},
                                                       {25, "black", 13}, {26, "blue", 1}, {39, "blue", 7},
                                                       {77, "red", 13}, {78, "yellow", 1}, {103, "yellow", 13}};
    for (auto [c, color, number] : named) {
        EXPECT_EQ(Piece(c)->GetComponent<PieceHandler>()->color, color) << c;
        EXPECT_EQ(Piece(c)->GetComponent<PieceHandler>()->number, number) << c;
    }
    // Colour and number are left out for these two, because in an ordinary hand they depend on the
    // indicator drawn.
    for (int c : {104, 105}) {
        EXPECT_TRUE(Piece(c)->GetComponent<PieceHandler>()->isFakeOkey);
        EXPECT_EQ(Piece(c)->name, "PieceFakeOkey");
    }
    EXPECT_EQ(Find<GameManager>().pieceCount, 106);
}

TEST_F(TableSetupTest, TheIndicatorDecidesTheJokersAndWhatTheFalseJokersPlayAs) {
    // Which jokers each indicator gives, for the cases that wrap around or fall at a colour's end.
    const std::map<int, std::pair<int, int>> named = {
        {76, {52, 53}}, {77, {52, 53}}, {38, {40, 41}}, {39, {40, 41}}, {100, {102, 103}}, {101, {102, 103}}};
    // Holds the tiles already met as i / 2, so that both copies count as one: 76 and 77 give 38,
    // 38 and 39 give 19, 100 and 101 give 50. The search ends once all three were met, and the
    // seed limit keeps it finite if one never turns up.
    std::set<int> seen;
    for (std::uint64_t seed = 1; seed < 4000 && seen.size() < 3; ++seed) {
        StartHand(seed, 2);
        auto& game = Find<GameManager>();
        int i = CreationIndex(game.okey);
        // Index -1 would mean that the indicator is no piece at all, and 104 or 105 that a false
        // joker was drawn. Either stops the test before the piece is used below.
        ASSERT_GE(i, 0);
        ASSERT_LT(i, 104);
        auto* indicator = game.okey->GetComponent<PieceHandler>();
        // The joker is one above the indicator in the same colour, and 13 wraps to 1: red 13 makes
        // red 1 the joker, yellow 12 makes yellow 13.
        int next = indicator->number == 13 ? 1 : indicator->number + 1;
        std::vector<int> jokers = Jokers();
        ASSERT_EQ(jokers.size(), 2u);
        for (int j : jokers) {
            auto* ph = Piece(j)->GetComponent<PieceHandler>();
            EXPECT_EQ(ph->color, indicator->color);
            EXPECT_EQ(ph->number, next);
            EXPECT_EQ(Piece(j)->GetComponent<SpriteRenderer>()->sprite.kind, Sprite::Kind::Joker);
        }
        // Both real copies of the joker tile now play as jokers, so the false jokers take over its
        // colour and number without being jokers themselves.
        for (int f : {104, 105}) {
            auto* ph = Piece(f)->GetComponent<PieceHandler>();
            EXPECT_FALSE(ph->isOkey);
            EXPECT_EQ(ph->color, indicator->color);
            EXPECT_EQ(ph->number, next);
            EXPECT_EQ(Piece(f)->GetComponent<SpriteRenderer>()->sprite.kind, Sprite::Kind::FalseJoker);
        }
        EXPECT_EQ(game.okey->transform.position, (Vector3{2.9f, 0, 0}));
        // The indicator lies open beside the pile and must not be drawable from it as well.
        EXPECT_EQ(std::count(game.spawnedPieces.begin(), game.spawnedPieces.end(), game.okey), 0);
        // The general rule was checked above for every seed. Only these named indicators are also
        // compared with literal indexes, for example 77 (red 13) with 52 and 53.
        if (auto it = named.find(i); it != named.end()) {
            EXPECT_EQ(jokers, (std::vector<int>{it->second.first, it->second.second})) << "indicator " << i;
            seen.insert(i / 2);
        }
    }
    EXPECT_EQ(seen, (std::set<int>{19, 38, 50})) << "red 13, blue 7 and yellow 12 were all drawn";
}

TEST_F(TableSetupTest, TheDealLeavesFortyNineInAnOrdinaryHandAndFiftyInARizikoHand) {
    // Four hands of 14 take 56 of the 106 pieces, which leaves 50. An ordinary hand sets one more
    // aside as indicator, hence 49. The labels number riziko hands on their own, so hands 1, 5 and
    // 9 are the first, second and third, while an ordinary hand shows its hand number.
    struct Case { int hand; std::size_t pile; bool riziko; const char* label; };
    const Case cases[] = {{1, 50, true, "1. Riziko eli"}, {2, 49, false, "2. El"}, {5, 50, true, "2. Riziko eli"},
                          {9, 50, true, "3. Riziko eli"}, {7, 49, false, "7. El"}};
    for (const Case& c : cases) {
        StartHand(3, c.hand);
        auto& game = Find<GameManager>();
        EXPECT_EQ(game.rizikoGame, c.riziko) << c.hand;
        EXPECT_EQ(game.spawnedPieces.size(), c.pile) << c.hand;
        // A find result of 0 means the line starts with this text. It has to be the latest label
        // line, but more text may follow the number.
        EXPECT_EQ(labelLines().back().find("RemainingTiles: " + std::to_string(c.pile)), 0u) << c.hand;
        EXPECT_NE(std::find(labelLines().begin(), labelLines().end(), std::string("GameCount: ") + c.label),
                  labelLines().end()) << c.hand;
        for (Bot* bot : game.bots) {
            EXPECT_EQ(bot->botTiles.size(), 14u);
            for (auto& t : bot->botTiles) EXPECT_FALSE(t->Obj->activeSelf()) << "a bot's tiles are hidden";
        }
        // Without an indicator no numbered tile becomes a joker. The false jokers are the jokers
        // then, and have neither colour nor number to stand for.
        if (c.riziko) {
            EXPECT_EQ(game.okey, nullptr);
            EXPECT_EQ(Jokers(), (std::vector<int>{104, 105}));
            for (int f : {104, 105}) {
                EXPECT_EQ(Piece(f)->GetComponent<PieceHandler>()->color, "");
                EXPECT_EQ(Piece(f)->GetComponent<PieceHandler>()->number, 0);
            }
        }
    }
}

TEST_F(TableSetupTest, EveryPieceIsDealtOrInThePileExactlyOnce) {
    // An ordinary hand is needed because the indicator is counted as a place of its own below.
    StartHand(5, 4);
    auto& game = Find<GameManager>();
    // A multiset keeps duplicates, so a piece that lies in two places shows up with count 2. The
    // size check at the end also rules out entries that are none of the 106 pieces.
    std::multiset<GameObject*> places(game.spawnedPieces.begin(), game.spawnedPieces.end());
    places.insert(game.okey);
    for (auto& t : Find<Player>().playerTiles) places.insert(t->Obj);
    for (Bot* bot : game.bots)
        for (auto& t : bot->botTiles) places.insert(t->Obj);
    for (int c = 0; c < 106; ++c) EXPECT_EQ(places.count(Piece(c)), 1u) << c;
    EXPECT_EQ(places.size(), 106u);
    // The pile is restacked with its top nearest the viewer.
    for (std::size_t k = 1; k < game.spawnedPieces.size(); ++k)
        EXPECT_LT(game.spawnedPieces[k]->transform.position.z, game.spawnedPieces[k - 1]->transform.position.z);
}

TEST_F(TableSetupTest, TheHumansRecordsFollowTheRackSlots) {
    StartTable(9);
    auto& game = Find<GameManager>();
    auto& player = Find<Player>();
    // Stops here if the count is wrong, since the loop indexes the records directly.
    ASSERT_EQ(player.playerTiles.size(), 14u);
    for (int t = 0; t < 14; ++t) {
        auto* slot = game.istakaDestinations[t]->GetComponent<IstakaDestination>();
        GameObject* piece = player.playerTiles[t]->Obj;
        EXPECT_EQ(slot->piece, piece) << t;
        EXPECT_EQ(piece->GetComponent<DragDrop2D>()->tempDest, slot);
        // A smaller z is nearer the viewer, so the piece lies just in front of its slot.
        EXPECT_FLOAT_EQ(piece->transform.position.z, game.istakaDestinations[t]->transform.position.z - 0.01f);
        EXPECT_EQ(player.playerTiles[t]->Number, piece->GetComponent<PieceHandler>()->number);
    }
    for (int t = 14; t < 26; ++t) EXPECT_EQ(game.istakaDestinations[t]->GetComponent<IstakaDestination>()->piece, nullptr);
    EXPECT_TRUE(player.strongGroups.empty() && player.weakGroups.empty() && player.nonSequentialTiles.empty());
    // The addresses are compared, not the contents: the player must point at the game manager's
    // own slot list, so that both see the same rack.
    EXPECT_EQ(player.istakaDests, &game.istakaDestinations);
}

class RackLayoutTest : public TableSetupTest {
protected:
    // Cuts consecutive groups off the front of the pool and leaves the rest in it: {3, 4, 3} from
    // 14 tiles leaves 4. The sizes must not add up to more than the pool holds. Colours and
    // numbers are ignored, so the groups need not be real melds.
    std::vector<TileGroup> Groups(std::initializer_list<int> sizes, std::vector<TileRef>& pool) {
        std::vector<TileGroup> groups;
        std::size_t next = 0;
        for (int size : sizes) {
            groups.emplace_back(pool.begin() + next, pool.begin() + next + size);
            next += size;
        }
        // Erasing has to wait until all groups are copied, because next counts from the original
        // start of the pool.
        pool.erase(pool.begin(), pool.begin() + next);
        return groups;
    }
    // The position in the result is the slot number, and an empty slot gives a null entry.
    std::vector<GameObject*> SlotPieces() {
        std::vector<GameObject*> pieces;
        for (GameObject* slot : Find<GameManager>().istakaDestinations)
            pieces.push_back(slot->GetComponent<IstakaDestination>()->piece);
        return pieces;
    }
};

TEST_F(RackLayoutTest, GroupsGoFromTheLeftWithAGapAndLeftoversFromTheRight) {
    StartTable(9);
    std::vector<TileRef> pool = Find<Player>().playerTiles;
    auto groups = Groups({3, 4, 3}, pool);
    std::vector<TileRef> leftovers(pool.begin(), pool.begin() + 2);
    Find<GameManager>().TaslariYerlestir(groups, leftovers);
    auto pieces = SlotPieces();
    std::vector<int> filled;
    for (int s = 0; s < 26; ++s)
        if (pieces[s]) filled.push_back(s);
    // The groups take 0-2, 4-7 and 9-11 with one free slot between them, and the leftovers fill
    // from 25 downwards. Slots 12 and 13 held tiles after the deal, so this also shows that the
    // layout clears the old rack first.
    EXPECT_EQ(filled, (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 9, 10, 11, 24, 25}));
    EXPECT_EQ(pieces[4], groups[1][0]->Obj);
    EXPECT_EQ(pieces[25], leftovers[0]->Obj);
    EXPECT_EQ(pieces[24], leftovers[1]->Obj);
}

TEST_F(RackLayoutTest, AGroupMayRunPastTheRowBreak) {
    StartTable(9);
    std::vector<TileRef> pool = Find<Player>().playerTiles;
    auto groups = Groups({3, 3, 3, 3}, pool);
    Find<GameManager>().TaslariYerlestir(groups, {});
    auto pieces = SlotPieces();
    // With a gap after each group of three, the starts are 0, 4, 8 and 12. The last group
    // therefore covers 12 to 14 and is not shifted to keep it in one row.
    EXPECT_EQ(pieces[12], groups[3][0]->Obj);
    EXPECT_EQ(pieces[13], groups[3][1]->Obj);
    EXPECT_EQ(pieces[14], groups[3][2]->Obj);
    EXPECT_EQ(pieces[3], nullptr);
    EXPECT_EQ(pieces[11], nullptr);
}

TEST_F(RackLayoutTest, SlotsAreEmptiedWithoutMovingThePieces) {
    StartTable(9);
    auto& game = Find<GameManager>();
    auto* slot = game.istakaDestinations[0]->GetComponent<IstakaDestination>();
    GameObject* piece = slot->piece;
    Vector3 before = piece->transform.position;
    // Slot and piece point at each other, and emptying the slot clears only the slot's side.
    slot->RemovePiece();
    EXPECT_EQ(slot->piece, nullptr);
    EXPECT_EQ(piece->transform.position, before);
    EXPECT_EQ(piece->GetComponent<DragDrop2D>()->tempDest, slot) << "the piece keeps its home";

    auto* holding = game.istakaDestinations[1]->GetComponent<IstakaDestination>();
    GameObject* held = holding->piece;
    // The slot must hold a piece first, or setting it to null would prove nothing.
    ASSERT_NE(held, nullptr);
    const Vector3 at = held->transform.position;
    holding->SetPiece(nullptr);
    EXPECT_EQ(holding->piece, nullptr);
    EXPECT_EQ(held->transform.position, at);
    EXPECT_EQ(held->GetComponent<DragDrop2D>()->tempDest, holding) << "nothing else happens";
}

TEST_F(TableSetupTest, ANewHandStartsTheHumanSeatFreshWhateverThePreviousHandLeft) {
    StartHand(9, 2);
    Player& old = Find<Player>();
    old.isOpened = old.openedDouble = old.tookFromSide = old.test = true;
    old.tookedTile = old.playerTiles[3]->Obj;
    old.isleCount = 2;
    // Records 0 to 4 remain, and these are the ones the groups below refer to.
    old.playerTiles.resize(5);
    old.strongGroups.push_back({old.playerTiles[0], old.playerTiles[1], old.playerTiles[2]});
    old.weakGroups.push_back({old.playerTiles[3], old.playerTiles[4]});
    old.nonSequentialTiles.push_back(old.playerTiles[0]);
    // Ending the hand requests the next table and the frame loads it. From then on the old
    // reference must not be used, so the player is looked up again.
    Find<TurnSystem>().EndGame(1, 0);
    RunFrames(1);

    Player& fresh = Find<Player>();
    EXPECT_FALSE(fresh.isOpened || fresh.openedDouble || fresh.tookFromSide || fresh.test);
    EXPECT_EQ(fresh.tookedTile, nullptr);
    EXPECT_EQ(fresh.isleCount, 0);
    EXPECT_TRUE(fresh.strongGroups.empty() && fresh.weakGroups.empty() && fresh.nonSequentialTiles.empty());
    ASSERT_EQ(fresh.playerTiles.size(), 14u);
    for (int t = 0; t < 14; ++t) EXPECT_EQ(fresh.playerTiles[t]->Obj, PieceOnSlot(t)) << t;
}

TEST_F(TableSetupTest, ScoreLabelsFollowTheTotalsWithinASecond) {
    StartTable(2);
    auto& match = Find<DontDestroy>();
    match.playerScores[2] = 1250;
    match.playerScores[0] = -100;
    match.playerScores[3] = 112.5f;
    match.playerScores[1] = 100000;
    // The labels may lag behind the totals by up to a second, so the wait goes slightly beyond
    // that.
    RunSeconds(1.05);
    auto has = [&](const std::string& line) {
        return std::find(labelLines().begin(), labelLines().end(), line) != labelLines().end();
    };
    EXPECT_TRUE(has("Score2: 1250"));
    EXPECT_TRUE(has("Score0: -100"));
    EXPECT_TRUE(has("Score3: 112.5"));
    EXPECT_TRUE(has("Score1: 100000")) << "never 1e+05";
    // The names cover only the bots, so seat 1 uses entry 0 and seat 3 entry 2.
    EXPECT_TRUE(has("Name1: " + match.selectedNames[0]));
    EXPECT_TRUE(has("Name3: " + match.selectedNames[2]));
}

TEST_F(TableSetupTest, ANewHandShowsTheTotalsFromItsFirstFrame) {
    StartTable(2);
    Find<DontDestroy>().playerScores = {-100, 1250, 0, 40};
    engine().LoadScene(kTableScene);
    // One frame is too short for the periodic refresh, so the totals must be written when the
    // table starts.
    RunFrames(1);
    const char* const shown[] = {"-100", "1250", "0", "40"};
    for (int seat = 0; seat < 4; ++seat)
        EXPECT_EQ(Object("Score" + std::to_string(seat)).GetComponent<Label>()->text(), shown[seat]) << seat;
}

TEST_F(TableSetupTest, QuittingForgetsTheStartingSeatAndSavesTheStore) {
    StartTable(2);
    // The key has to be there before quitting, otherwise its absence afterwards would mean
    // nothing.
    ASSERT_TRUE(engine().store().HasKey("currentPlayerIndex"));
    engine().Quit();
    // A second store reads the file again, so the check covers what was written to disk and not
    // just the engine's memory.
    KeyValueStore onDisk;
    onDisk.Open(storePath);
    EXPECT_FALSE(onDisk.HasKey("currentPlayerIndex"));
    EXPECT_TRUE(std::filesystem::exists(storePath));
}

}  // namespace

namespace {

TEST_F(TableSetupTest, QuittingFromTheScoreboardAlsoForgetsTheStartingSeat) {
    StartTable(2);
    engine().LoadScene(kScoreboardScene);
    // By now the scoreboard has replaced the table, so forgetting the seat cannot depend on the
    // table scene being loaded.
    RunFrames(1);
    ASSERT_TRUE(engine().store().HasKey("currentPlayerIndex"));
    engine().Quit();
    KeyValueStore onDisk;
    onDisk.Open(storePath);
    EXPECT_FALSE(onDisk.HasKey("currentPlayerIndex"));
}

}  // namespace
