/*
 * Checks the object that carries names, totals and the hand counter from scene to scene, and the
 * removal of tile records by identity. The match tests build small scenes, run one frame so that
 * the components set themselves up, and then read the result. They cover the draw of three names
 * from the pool and the rule that the first match object survives when a later scene brings its
 * own copy.
 */
#include <algorithm>
#include <set>
#include "scenes/Scenes.hpp"
#include "support/TableFixture.hpp"
#include "table/DontDestroy.hpp"
#include "table/Tile.hpp"

namespace {

class MatchObjectTest : public TableFixture {};

TEST_F(MatchObjectTest, AFreshMatchObjectDrawsThreeNamesAndStartsAtHandOne) {
    // Scene data holding a hand counter, totals and a kept list of its own: the set-up overwrites them.
    MakeEngine(4);
    std::vector<std::string> pool;
    engine().RegisterScene("StaleMatch", [&pool](Scene& s) {
        BuildSampleScene(s, {});
        auto* data = s.FindByType<DontDestroy>();
        data->gameCount = 7;
        data->playerScores = {250, -100, 40};
        data->allNamesFix = {"Eski"};
        // The pool is copied while the scene is being built, before the frame in which the set-up
        // takes the drawn names out of it.
        pool = data->allNames;
    });
    engine().LoadScene("StaleMatch");
    RunFrames(1);
    auto& match = Find<DontDestroy>();
    EXPECT_EQ(match.gameCount, 1);
    EXPECT_EQ(match.playerScores, (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(match.allNamesFix, pool);
    ASSERT_EQ(match.selectedNames.size(), 3u);
    EXPECT_EQ(match.allNames.size() + 3, match.allNamesFix.size());
    // The pool lost exactly the drawn names, and the draw kept its order.
    std::vector<std::string> rest = match.allNamesFix;
    for (auto& name : match.selectedNames) {
        auto it = std::find(rest.begin(), rest.end(), name);
        ASSERT_NE(it, rest.end()) << name;
        rest.erase(it);
    }
    EXPECT_EQ(rest, match.allNames);
    EXPECT_EQ(DontDestroy::instance, &match);
}

TEST_F(MatchObjectTest, EveryNameOfThePoolCanBeDrawn) {
    const std::vector<std::string> pool = {"Ali", "Can", "Ece", "Naz", "Oya", "Tan"};
    std::set<std::string> everDrawn;
    // With three of six names drawn per run, an even draw leaves a given name out half the time,
    // so missing it in all 20 runs has a chance of about one in a million. The seeds are fixed, so
    // the outcome repeats.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        MakeEngine(seed);
        engine().RegisterScene("Names", [&pool](Scene& s) { s.CreateObject("Match").AddComponent<DontDestroy>().allNames = pool; });
        engine().LoadScene("Names");
        RunFrames(1);
        const auto& drawn = Find<DontDestroy>().selectedNames;
        everDrawn.insert(drawn.begin(), drawn.end());
    }
    EXPECT_EQ(everDrawn, std::set<std::string>(pool.begin(), pool.end()));
}

// Looks the match object up in the very frame in which the table's copy removes itself.
class LookupProbe : public Component {
public:
    // Stays null if the lookup finds nothing, which the comparison with the survivor would show.
    DontDestroy* seen = nullptr;
    void OnStart() override { seen = Engine::Current().scene().FindByType<DontDestroy>(); }
};

TEST_F(MatchObjectTest, ALaterCopyRemovesItselfAndEveryLookupFindsTheSurvivor) {
    StartTable(4);
    auto& survivor = Find<DontDestroy>();
    survivor.playerScores = {10, 20, 30, 40};
    survivor.gameCount = 6;
    // A copy of the names, so that a fresh draw into the survivor would show up as a difference.
    auto names = survivor.selectedNames;
    LookupProbe* probe = nullptr;
    engine().RegisterScene("Probe", [&](Scene& s) {
        BuildSampleScene(s, {});
        probe = &s.CreateObject("probe").AddComponent<LookupProbe>();
    });
    engine().LoadScene("Probe");
    RunFrames(1);
    EXPECT_EQ(probe->seen, &survivor);
    EXPECT_EQ(scene().FindAllByType<DontDestroy>().size(), 1u) << "the copy is gone by the end of the frame";
    EXPECT_EQ(survivor.playerScores, (std::vector<float>{10, 20, 30, 40}));
    EXPECT_EQ(survivor.gameCount, 6);
    EXPECT_EQ(survivor.selectedNames, names);
}

TEST(TileRecordTest, RemovalMatchesTheRecordNotItsValues) {
    // Both records share one piece, colour and number, so only their identity tells them apart.
    GameObject piece("p");
    TileRef a = MakeTile(&piece, "red", 7);
    TileRef b = MakeTile(&piece, "red", 7);
    std::vector<TileRef> list = {a, b, a};
    EXPECT_TRUE(RemoveRecord(list, b));
    EXPECT_EQ(list, (std::vector<TileRef>{a, a}));
    EXPECT_FALSE(RemoveRecord(list, b));
    EXPECT_FALSE(ContainsRecord(list, b));
    // One call takes out one entry: the list holds a twice here and keeps one of them.
    EXPECT_TRUE(RemoveRecord(list, a));
    EXPECT_EQ(list.size(), 1u);
}

}  // namespace
