// The table with melds opened on all four seats, drawn offscreen at a phone's landscape size and at
// full HD: nothing covers a tile, every tile and widget is in view, the labels' text fits the boxes
// the layout test reckons with, and the melds show as tiles. OKEY_SCREENSHOT_DIR keeps the frames
// as BMP files.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include "bot/Bot.hpp"
#include "platform/Camera.hpp"
#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/Label.hpp"
#include "platform/sdl/SdlBackend.hpp"
#include "player/IsleButton.hpp"
#include "player/Player.hpp"
#include "scenes/Scenes.hpp"
#include "support/TableLayout.hpp"
#include "support/TableMelds.hpp"
#include "table/DontDestroy.hpp"
#include "table/GameManager.hpp"
#include "table/OpenManager.hpp"
#include "table/PassDestination.hpp"
#include "table/PieceHandler.hpp"

namespace {

// The font the window draws labels with.
constexpr const char* kLabelFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Size {
    int width, height;
};

class TableScreenshot : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        std::string error;
        ASSERT_TRUE(backend.Open(GetParam().width, GetParam().height, &error)) << error;
        backend.KeepFrames(true);
        EngineConfig config;
        config.seed = 3;
        engine = std::make_unique<Engine>(backend, config);
        engine->log().SetSink(nullptr);
        RegisterScenes(*engine);
        engine->store().SetInt("currentPlayerIndex", 3);  // the human moves first: no bot acts
        engine->LoadScene(kTableScene);
        Frame();
        // Hand 4 of a match under way; the match object carries the totals into the new table.
        auto& match = Find<DontDestroy>();
        match.gameCount = 4;
        match.playerScores = {120, -45, 355, 80};
        engine->store().SetInt("currentPlayerIndex", 3);
        engine->LoadScene(kTableScene);
        Frame();
    }
    void Frame() {
        engine->RunFrame();
        ASSERT_TRUE(backend.ReadPixels(pixels, width, height));
    }
    Scene& scene() { return engine->scene(); }
    template <class T>
    T& Find() {
        return *scene().FindByType<T>();
    }

    GameObject* Piece(const std::string& color, int number, bool joker = false) {
        if (GameObject* p = TakePiece(scene(), color, number, joker)) return p;
        return NewPiece(scene(), color, number);  // both copies are on the rack: a third for the picture
    }
    std::vector<GameObject*> Run(const std::string& color, int from, int to) {
        std::vector<GameObject*> run;
        for (int n = from; n <= to; ++n) run.push_back(Piece(color, n));
        return run;
    }
    std::vector<GameObject*> Set(int number, std::vector<std::string> colors) {
        std::vector<GameObject*> set;
        for (auto& c : colors) set.push_back(Piece(c, number));
        return set;
    }
    void Discard(int seat, GameObject* piece) {
        auto* spot = scene().FindByName("PassDestination" + std::to_string(seat))->GetComponent<PassDestination>();
        const auto* ph = piece->GetComponent<PieceHandler>();
        spot->tileCount += 1;
        spot->lastTile = MakeTile(piece, ph->color, ph->number);
        piece->SetActive(true);
        piece->transform.position = spot->transform().position + Vector3{0, 0, seat == 0 ? 2.0f : 0.149f};
    }

    // A hand some turns in: every seat has opened, some melds have grown at both ends, one holds a
    // joker, and every seat has discarded.
    void OpenOnEverySeat() {
        auto& open = Find<OpenManager>();
        const int values[4] = {58, 81, 64, 57};
        for (int seat = 0; seat < 4; ++seat) open.firstTileSums[seat] = values[seat];
        PutMeld(scene(), 0, Run("red", 2, 6), 1);
        PutMeld(scene(), 0, Set(8, {"black", "blue", "red", "yellow"}));
        PutMeld(scene(), 1, Run("blue", 7, 12), 2);
        PutMeld(scene(), 1, Set(13, {"black", "red", "yellow"}));
        auto jokerRun = Run("yellow", 4, 6);
        jokerRun.push_back(Piece("", 0, true));
        PutMeld(scene(), 2, jokerRun);
        PutMeld(scene(), 2, Set(10, {"black", "blue", "red"}));
        PutMeld(scene(), 2, Run("black", 1, 3));
        PutMeld(scene(), 3, Run("red", 8, 11), 1);
        PutMeld(scene(), 3, Set(5, {"black", "blue", "yellow"}));
        Discard(0, Piece("blue", 3));
        Discard(1, Piece("black", 12));
        Discard(2, Piece("yellow", 9));
        Discard(3, Piece("red", 13));
        Find<Player>().isOpened = true;
        for (Bot* bot : scene().FindAllByType<Bot>()) bot->isOpened = true;
    }

    void Save(const std::string& name) {
        const char* dir = std::getenv("OKEY_SCREENSHOT_DIR");
        if (!dir) return;
        std::string error;
        const std::string path = std::string(dir) + "/" + name + "-" + std::to_string(width) + "x" + std::to_string(height) + ".bmp";
        EXPECT_TRUE(backend.SaveScreenshot(path, &error)) << error;
    }

    // Whatever the window shows of a label's text lies within the box the layout test reckons with.
    void ExpectLabelsWithinTheirBoxes() {
        TTF_Font* font = TTF_OpenFont(kLabelFont, 100);
        ASSERT_NE(font, nullptr) << TTF_GetError();
        for (const auto& o : scene().objects()) {
            const auto* label = o->GetComponent<Label>();
            if (!label || !o->activeInHierarchy() || label->text().empty()) continue;
            int w = 0, h = 0;
            ASSERT_EQ(TTF_SizeUTF8(font, label->text().c_str(), &w, &h), 0);
            const Area box = LabelBox(*o, *label);
            // At 100 pixels to the em, in world units.
            EXPECT_LE(w / 100.0f * label->fontSize, box.right - box.left) << o->name << " \"" << label->text() << "\"";
            EXPECT_LE(h / 100.0f * label->fontSize, box.top - box.bottom) << o->name;
        }
        TTF_CloseFont(font);
    }

    // The face of every meld tile shows at its centre: no widget or other tile is drawn over it.
    void ExpectMeldTilesShown() {
        const Camera& camera = *Camera::main();
        for (int seat = 0; seat < 4; ++seat)
            for (const TileGroup& meld : Find<OpenManager>().tileList[seat])
                for (const TileRef& t : meld) {
                    const Vector3 c = t->Obj->transform.position;
                    const Vector3 s = camera.WorldToScreenPoint({c.x, c.y, 0});
                    const std::uint32_t p = pixels[static_cast<std::size_t>(height - 1 - static_cast<int>(s.y)) * width + static_cast<int>(s.x)];
                    // Cream face or coloured ink: the table's green is neither.
                    const int r = int(p >> 24), g = int((p >> 16) & 255), b = int((p >> 8) & 255);
                    const Color table = camera.background;
                    EXPECT_FALSE(std::abs(r - int(table.r * 255)) < 12 && std::abs(g - int(table.g * 255)) < 12 &&
                                 std::abs(b - int(table.b * 255)) < 12)
                        << t->Obj->name << " of seat " << seat << " does not show";
                }
    }

    SdlBackend backend;
    std::unique_ptr<Engine> engine;
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
};

std::string Faults(Scene& scene) {
    std::string all;
    for (const auto& f : TableLayout(scene).Faults()) all += "\n  " + f;
    return all;
}

}  // namespace

TEST_P(TableScreenshot, MeldsOnEverySeatShowClearOfEveryWidgetAndInView) {
    OpenOnEverySeat();
    Frame();
    EXPECT_EQ(Faults(scene()), "");
    ExpectLabelsWithinTheirBoxes();
    ExpectMeldTilesShown();
    Save("table");

    // The lay-off buttons at the ends of the top seat's melds.
    Find<IsleButton>().ClickedParenIsleButton(2);
    Frame();
    EXPECT_EQ(Faults(scene()), "");
    Save("table-layoff");
}

INSTANTIATE_TEST_SUITE_P(Sizes, TableScreenshot, ::testing::Values(Size{1200, 540}, Size{1920, 1080}),
                         [](const auto& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });
