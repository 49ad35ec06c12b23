// The table's layout: over whole seeded matches nothing covers a tile on the table, no seat's
// melds run into another's, and everything stays in view; and each seat's meld area holds the
// most that it is sized for.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include "platform/Engine.hpp"
#include "platform/Label.hpp"
#include "platform/headless/HeadlessBackend.hpp"
#include "player/IsleButton.hpp"
#include "scenes/Scenes.hpp"
#include "support/MatchCount.hpp"
#include "support/PlayedHuman.hpp"
#include "support/TableFixture.hpp"
#include "support/TableLayout.hpp"
#include "support/TableMelds.hpp"
#include "table/DontDestroy.hpp"

namespace {

// Plays one match on long frames, the human through the buttons, and looks at the table after
// every frame; returns the faults of the first frame that has any, with where they were found.
std::vector<std::string> PlayAndLook(std::uint64_t seed, Tally& tally) {
    HeadlessBackend backend(0.25);
    EngineConfig config;
    config.seed = seed;
    config.fixedDeltaTime = 0.05f;
    Engine engine(backend, config);
    engine.log().SetSink(nullptr);
    RegisterScenes(engine, SceneSettings{kPlayedTurnTimeout});
    PlayedHuman human(tally);
    std::unique_ptr<TableLayout> layout;
    engine.LoadScene(kTableScene);
    int hand = 0;
    for (std::uint64_t frame = 0; frame < 1000000; ++frame) {
        const std::string pending = engine.pendingScene();
        if (layout && pending.empty()) human.BeforeFrame(backend);
        engine.RunFrame();
        if (pending == kScoreboardScene) return {};
        if (pending == kTableScene) {
            ++hand;
            human.NewTable(engine.scene());
            layout = std::make_unique<TableLayout>(engine.scene());
        }
        std::vector<std::string> faults = layout->Faults();
        if (faults.empty()) continue;
        std::ostringstream where;
        where << "seed " << seed << ", hand " << hand << ", frame " << frame << ": ";
        faults.resize(std::min<std::size_t>(faults.size(), 5));
        for (auto& f : faults) f = where.str() + f;
        return faults;
    }
    return {"seed " + std::to_string(seed) + ": the match does not end"};
}

// What each seat's meld area holds, lay-off buttons at both ends included: seven melds, each
// reaching from `first` to `last` tile steps from the seat's meld origin (a negative step is a
// tile laid before the opened first tile). Runs of 13 tiles fit seats 0 and 2 when they began
// at 5 or 6 (seat 0) or at 4 or 5 (seat 2); the side seats' height holds 12 tiles of a run. Sets
// of four and pairs lie within.
struct Holds {
    int first, last;
};
constexpr Holds kHolds[4] = {{-5, 8}, {-4, 7}, {-4, 9}, {-4, 7}};

class MeldArea : public TableFixture, public ::testing::WithParamInterface<int> {
protected:
    // Every label with the widest text it takes in a match.
    void WidestTexts() {
        std::string widest;
        for (const std::string& name : Find<DontDestroy>().allNamesFix)
            if (TextEms(name) > TextEms(widest)) widest = name;
        for (int seat = 1; seat < 4; ++seat) Object("Name" + std::to_string(seat)).GetComponent<Label>()->SetText(widest);
        for (int seat = 0; seat < 4; ++seat) {
            Object("Score" + std::to_string(seat)).GetComponent<Label>()->SetText("-12345");
            Object("OpenValue" + std::to_string(seat)).GetComponent<Label>()->SetText("888");
        }
        Object("GameCount").GetComponent<Label>()->SetText("3. Riziko eli");
        Object("RemainingTiles").GetComponent<Label>()->SetText("106");
    }
};

}  // namespace

TEST(TableLayoutTest, MatchesPlayedThroughTheButtonsKeepEveryTileClearAndInViewAfterEveryFrame) {
    Tally tally;
    int failed = 0;
    for (int seed = 1; seed <= MatchCountFromEnvironment("OKEY_LAYOUT_MATCHES", 8) && failed < 3; ++seed) {
        auto faults = PlayAndLook(static_cast<std::uint64_t>(seed), tally);
        for (const auto& f : faults) ADD_FAILURE() << f;
        failed += !faults.empty();
    }
    // The matches went where the layout is put to the test: the human opened and laid off.
    EXPECT_GT(tally.runOpenings + tally.pairsOpenings, 0);
    EXPECT_GT(tally.layOffs, 0);
}

TEST_P(MeldArea, SevenMeldsAsLongAsTheAreaHoldsStayClearOfEverythingElseWithTheirLayOffButtons) {
    const int seat = GetParam();
    const Holds holds = kHolds[seat];
    const int length = std::min(13, holds.last - holds.first + 1);
    // The run as far before the origin as it goes, and as far after.
    for (int first : {holds.first, holds.last - length + 1}) {
        SCOPED_TRACE("tiles from step " + std::to_string(first) + " to " + std::to_string(first + length - 1));
        StartHumanHand();
        const char* colors[4] = {"black", "blue", "red", "yellow"};
        for (int meld = 0; meld < IsleButton::kSubButtons; ++meld) {
            std::vector<GameObject*> run;
            for (int n = 1; n <= length; ++n) run.push_back(NewPiece(scene(), colors[meld % 4], n));
            PutMeld(scene(), seat, run, -first);
        }
        WidestTexts();
        Find<Player>().isOpened = true;
        Find<IsleButton>().ClickedParenIsleButton(seat);
        for (int j = 0; j < IsleButton::kSubButtons; ++j) {
            ASSERT_TRUE(Object("SubIsleLeft" + std::to_string(j)).activeInHierarchy());
            ASSERT_TRUE(Object("SubIsleRight" + std::to_string(j)).activeInHierarchy());
        }
        const TableLayout layout(scene());
        for (const auto& f : layout.Faults()) ADD_FAILURE() << f;
        // Each warning in turn, over it all.
        for (const char* panel : {"OpenWarningPanel", "IsleWarningPanel"}) {
            Object(panel).SetActive(true);
            for (const auto& f : layout.Faults()) ADD_FAILURE() << panel << " shown: " << f;
            Object(panel).SetActive(false);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seats, MeldArea, ::testing::Range(0, 4), [](const auto& info) { return "Seat" + std::to_string(info.param); });
