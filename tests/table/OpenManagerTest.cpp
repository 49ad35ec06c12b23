/*
 * Checks how opened melds are laid out on the table, typed and dumped to the log. A test builds
 * tile records on real pieces, appends them to a seat's meld list with a matching type entry, and
 * calls the layout with a flag that tells a first opening from a later meld. It then reads piece
 * positions, colliders, type codes, labels and log lines. The meld list and the type list of a
 * seat run in parallel, so they are filled and cleared together.
 */
#include <algorithm>
#include <string>
#include <vector>
#include "platform/BoxCollider2D.hpp"
#include "platform/Label.hpp"
#include "support/TableFixture.hpp"
#include "table/OpenManager.hpp"
#include "table/PieceHandler.hpp"
#include "table/Tile.hpp"

namespace {

// The order matters: a colour's value picks its word in kWords and the start of its block of 26
// pieces. The joker comes last because it has neither and is handled apart.
enum Colour { kBlack, kBlue, kRed, kYellow, kJoker };

struct Spec {
    Colour colour;
    int number;                    // for a joker, the value it stands for
    const char* jokerColour = "";  // a joker's record keeps the joker's own colour word
};
Spec black(int n) { return {kBlack, n}; }
Spec blue(int n) { return {kBlue, n}; }
Spec red(int n) { return {kRed, n}; }
Spec yellow(int n) { return {kYellow, n}; }
Spec joker(const char* ownColour, int n) { return {kJoker, n, ownColour}; }

const char* const kWords[] = {"black", "blue", "red", "yellow"};

}  // namespace

class OpenManagerTest : public TableFixture {
protected:
    // The human starts, so no bot plays while a test lays melds out. Hand 1 is a riziko hand,
    // whose jokers are the false jokers: every coloured piece is plain.
    void SetUp() override {
        TableFixture::SetUp();
        MakeEngine(5);
        // The stored 3 gives the start to the human at seat 0. It has to be in the store before
        // the table scene loads.
        engine().store().SetInt("currentPlayerIndex", 3);
        engine().LoadScene(kTableScene);
        RunFrames(1);
    }

    OpenManager& Open() { return Find<OpenManager>(); }

    // Distinct pieces for every tile of one test: the first and second copies in turn.
    TileGroup Build(const std::vector<Spec>& specs) {
        TileGroup group;
        for (const Spec& s : specs) {
            if (s.colour == kJoker) {
                // Pieces 104 and 105 are the two jokers, taken in turn; a third joker in one test
                // gets 104 again.
                GameObject* piece = Piece(104 + jokersUsed_++ % 2);
                // The flag is set by hand so that the piece counts as a joker whatever the hand's
                // own set-up made of it.
                piece->GetComponent<PieceHandler>()->isOkey = true;
                group.push_back(MakeTile(piece, s.jokerColour, s.number));
            } else {
                // Each colour has 13 numbers with two copies side by side. The first red 5 is
                // piece 26 * 2 + 2 * 4 + 0 = 60, the second is 61, and a third request returns to
                // 60, so one layout should not ask for three.
                int copy = used_[s.colour][s.number]++ % 2;
                group.push_back(MakeTile(Piece(26 * s.colour + 2 * (s.number - 1) + copy), kWords[s.colour], s.number));
            }
        }
        return group;
    }

    // The returned reference lasts only until the seat's list grows or is cleared, so tests that
    // need the meld afterwards copy it at once. The copy still points to the same tile records and
    // pieces.
    TileGroup& Append(int seat, const std::vector<Spec>& specs) {
        Open().tileList[seat].push_back(Build(specs));
        Open().subGroupType[seat].push_back(0);  // as the openings append it
        return Open().tileList[seat].back();
    }

    // The lines of the D-key dump, with anything else the frame logged left out.
    std::vector<std::string> DumpLines() const {
        std::vector<std::string> lines;
        // Once the dump's heading has been seen this stays true, so a second dump in the same log
        // would be collected too.
        bool inDump = false;
        for (auto& [level, m] : log()) {
            if (m == "Tile List:") inDump = true;
            if (!inDump) continue;
            bool dumpLine = m == "Tile List:" || m == "Group:" || m.rfind("SubGroup: Type: ", 0) == 0;
            for (const char* w : kWords) dumpLine = dumpLine || m.rfind(std::string(w) + " ", 0) == 0;
            if (dumpLine) lines.push_back(m);
        }
        return lines;
    }

private:
    int jokersUsed_ = 0;
    // The second index is the tile number itself, 1 to 13, which leaves slot 0 unused. The test
    // framework builds a new fixture for each test, so the counts start at zero.
    int used_[4][14] = {};
};

TEST_F(OpenManagerTest, LayoutTypesEachMeldByItsLastDecidingTile) {
    struct Case {
        const char* what;
        std::vector<Spec> meld;
        int code;
    };
    // Code 0 stands for a run, 1 for a set and 2 for a meld of two tiles. Two jokers followed by a
    // single plain tile also give 2, although that meld has three tiles.
    const Case cases[] = {
        {"run red 5-6-7", {red(5), red(6), red(7)}, 0},
        {"set red 5, blue 5, yellow 5", {red(5), blue(5), yellow(5)}, 1},
        {"two tiles of one number", {red(5), blue(5)}, 2},
        {"two tiles of a run", {red(5), red(6)}, 2},
        {"a joker with a tile", {joker("blue", 9), red(9)}, 2},
        {"set red 5, blue 5, joker as 5 in its own blue", {red(5), blue(5), joker("blue", 5)}, 1},
        {"run red 5, red 6, joker as 7", {red(5), red(6), joker("blue", 7)}, 0},
        {"joker, joker, red 7", {joker("blue", 7), joker("blue", 7), red(7)}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both lists are emptied so that the case's meld is the seat's only one and its code is
        // the last entry.
        Open().tileList[1].clear();
        Open().subGroupType[1].clear();
        Append(1, c.meld);
        Open().PlaceTiles(1, false);
        EXPECT_EQ(Open().subGroupType[1].back(), c.code);
    }
}

TEST_F(OpenManagerTest, FirstOpeningLaysOutEveryMeldAndWritesTheOpeningValue) {
    // Seat 1's origin is turned a quarter, so right and up are not the screen's.
    const int seat = 1;
    std::vector<TileGroup> melds = {Append(seat, {red(3), red(4), red(5)}),
                                    Append(seat, {black(7), blue(7), red(7)}),
                                    Append(seat, {yellow(10), yellow(11), yellow(12), yellow(13)})};
    for (auto& meld : melds)
        for (auto& tile : meld) {
            tile->Obj->SetActive(false);  // a bot's held piece is hidden
            // Colliders start enabled, so finding them disabled afterwards is the work of the
            // layout.
            tile->Obj->GetComponent<BoxCollider2D>()->enabled = true;
        }
    Open().firstTileSums[seat] = 57;
    // The factors' own defaults; the table scene gives its own, for the same steps.
    const OpenManager defaults;
    Open().scaleMultiplier = defaults.scaleMultiplier;
    Open().sidePositionOffset = defaults.sidePositionOffset;
    Open().upPositionOffset = defaults.upPositionOffset;
    ClearLog();

    Open().PlaceTiles(seat, true);

    const Transform& origin = *Open().openTilePoints[seat];
    for (std::size_t g = 0; g < melds.size(); ++g)
        for (std::size_t t = 0; t < melds[g].size(); ++t) {
            SCOPED_TRACE(testing::Message() << "meld " << g << " tile " << t);
            GameObject& piece = *melds[g][t]->Obj;
            // Tiles step along the origin's right axis and melds along its up axis. The last tile
            // of the third meld, with t = 3 and g = 2, lies 1.845 to the right and 1.5 up.
            Vector3 expected = origin.position + origin.right() * (0.615f * static_cast<float>(t)) +
                               origin.up() * (0.75f * static_cast<float>(g));
            EXPECT_NEAR(piece.transform.position.x, expected.x, 1e-4);
            EXPECT_NEAR(piece.transform.position.y, expected.y, 1e-4);
            EXPECT_NEAR(piece.transform.position.z, expected.z, 1e-4);
            EXPECT_EQ(piece.transform.rotation, origin.rotation);
            EXPECT_EQ(piece.transform.localScale, (Vector3{0.75f, 0.75f, 0.75f}));
            EXPECT_FALSE(piece.GetComponent<BoxCollider2D>()->enabled);
            EXPECT_TRUE(piece.activeSelf());
        }
    EXPECT_EQ(Open().subGroupType[seat], (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(Object("OpenValue1").GetComponent<Label>()->text(), "57");
    // The line is logged once for the opening, not once for each of the three melds.
    EXPECT_EQ(CountLogged("bot level: 1"), 1);
    const auto& labels = labelLines();
    EXPECT_NE(std::find(labels.begin(), labels.end(), "OpenValue1: 57"), labels.end());
}

TEST_F(OpenManagerTest, LaterMeldLaysOutOnlyTheLastMeld) {
    const int seat = 3;
    // This meld is a set, yet Append records 0 for it. Its code is still 0 at the end, where
    // typing it again would have made it 1.
    TileGroup first = Append(seat, {black(8), blue(8), red(8)});
    TileGroup second = Append(seat, {blue(1), yellow(1), red(1)});
    std::vector<Vector3> before, scaleBefore;
    for (auto& tile : first) {
        before.push_back(tile->Obj->transform.position);
        scaleBefore.push_back(tile->Obj->transform.localScale);
    }
    // A sum is present, so the label staying empty shows that a later meld does not write it.
    Open().firstTileSums[seat] = 40;
    ClearLog();

    Open().PlaceTiles(seat, false);

    for (std::size_t t = 0; t < first.size(); ++t) {
        EXPECT_EQ(first[t]->Obj->transform.position, before[t]);
        EXPECT_EQ(first[t]->Obj->transform.localScale, scaleBefore[t]);
        EXPECT_TRUE(first[t]->Obj->GetComponent<BoxCollider2D>()->enabled);
    }
    const Transform& origin = *Open().openTilePoints[seat];
    for (std::size_t t = 0; t < second.size(); ++t) {
        // The row comes from the meld's place in the seat's list: the second meld has index 1 and
        // sits one step of 0.75 up, although the first is not laid out in this call.
        Vector3 expected = origin.position + origin.right() * (0.615f * static_cast<float>(t)) + origin.up() * 0.75f;
        EXPECT_NEAR(second[t]->Obj->transform.position.x, expected.x, 1e-4);
        EXPECT_NEAR(second[t]->Obj->transform.position.y, expected.y, 1e-4);
        EXPECT_FALSE(second[t]->Obj->GetComponent<BoxCollider2D>()->enabled);
    }
    // Only the laid-out meld is typed again; the first keeps the code its opener gave it.
    EXPECT_EQ(Open().subGroupType[seat], (std::vector<int>{0, 1}));
    EXPECT_EQ(Object("OpenValue3").GetComponent<Label>()->text(), "");
    EXPECT_FALSE(Logged("bot level: 3"));
}

TEST_F(OpenManagerTest, MissingOpeningLabelIsLoggedAndTheLayoutGoesOn) {
    struct Case {
        const char* what;
        bool noObject;  // else an object without a label
    };
    for (const Case c : {Case{"no label object", true}, Case{"an object without a label", false}}) {
        SCOPED_TRACE(c.what);
        const int seat = 2;
        Open().tileList[seat].clear();
        Open().subGroupType[seat].clear();
        TileGroup meld = Append(seat, {red(10), red(11), red(12)});
        // MidCover serves as an object that exists but carries no label, which leads to a
        // different message than a null entry.
        Open().texts[seat] = c.noObject ? nullptr : &Object("MidCover");
        ClearLog();

        Open().PlaceTiles(seat, true);

        std::vector<std::string> errors;
        for (auto& [level, m] : log())
            if (level == LogLevel::Error) errors.push_back(m);
        // This has to stop the test on failure, since the lines below read errors[0].
        ASSERT_EQ(errors.size(), 1u);
        if (c.noObject) EXPECT_EQ(errors[0], "First Tile Sum UI is null");
        else EXPECT_NE(errors[0].find("text component"), std::string::npos) << errors[0];
        EXPECT_TRUE(Logged("bot level: 2"));
        const Transform& origin = *Open().openTilePoints[seat];
        // The first tile of the first meld has no offset in either direction, so it belongs
        // exactly on the seat's origin.
        EXPECT_NEAR(meld[0]->Obj->transform.position.x, origin.position.x, 1e-4);
        EXPECT_NEAR(meld[0]->Obj->transform.position.y, origin.position.y, 1e-4);
        EXPECT_FALSE(meld[0]->Obj->GetComponent<BoxCollider2D>()->enabled);
    }
}

TEST_F(OpenManagerTest, KeyDDumpsAnEmptyTable) {
    ClearLog();
    // An empty table still prints one group heading for each of the four seats.
    PressKey('d');
    EXPECT_EQ(DumpLines(), (std::vector<std::string>{"Tile List:", "Group:", "Group:", "Group:", "Group:"}));
}

TEST_F(OpenManagerTest, KeyDDumpsEveryMeldWithItsTypeAndTiles) {
    Append(1, {red(3), red(4), red(5)});
    Append(3, {black(7), blue(7), joker("yellow", 7)});
    // No layout runs in this test, so the code is set by hand; the dump prints the stored code and
    // does not work it out from the tiles.
    Open().subGroupType[3].back() = 1;
    ClearLog();
    PressKey('d');
    // The joker prints as its own colour word with the value it stands for, hence "yellow 7" in a
    // set of sevens.
    EXPECT_EQ(DumpLines(), (std::vector<std::string>{"Tile List:", "Group:", "Group:", "SubGroup: Type: 0", "red 3",
                                                     "red 4", "red 5", "Group:", "Group:", "SubGroup: Type: 1",
                                                     "black 7", "blue 7", "yellow 7"}));
    // The log is not cleared between the two keys, so a count of one means that x added no dump.
    PressKey('x');
    EXPECT_EQ(CountLogged("Tile List:"), 1);
}
