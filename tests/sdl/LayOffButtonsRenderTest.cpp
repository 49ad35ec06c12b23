// The lay-off buttons in the window at its default size: shown at a meld's ends, legible and pressed
// through the window's own mouse events.
#include <SDL.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include "bot/Bot.hpp"
#include "platform/Button.hpp"
#include "platform/Camera.hpp"
#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/sdl/SdlBackend.hpp"
#include "player/Player.hpp"
#include "scenes/Scenes.hpp"
#include "table/GameManager.hpp"
#include "table/IstakaDestination.hpp"
#include "table/OpenManager.hpp"
#include "table/PieceHandler.hpp"
#include "table/TurnSystem.hpp"

namespace {

constexpr int kWidth = 1200, kHeight = 540;

struct Rgb {
    int r, g, b;
};
// Red sits in the top byte and the lowest byte is dropped: 0x11223344 gives 17, 34, 51.
Rgb Unpack(std::uint32_t p) { return {int(p >> 24), int((p >> 16) & 255), int((p >> 8) & 255)}; }
// Each channel is judged by itself: at the default tolerance (100, 100, 100) matches (112, 88,
// 100) but not (113, 100, 100).
bool Near(Rgb a, Rgb b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class LayOffButtonsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already chosen in the environment. Both variables
        // must be set before Open, because SDL reads them when it starts up.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        std::string error;
        ASSERT_TRUE(backend.Open(kWidth, kHeight, &error)) << error;
        backend.KeepFrames(true);
        EngineConfig config;
        config.seed = 5;
        engine = std::make_unique<Engine>(backend, config);
        engine->log().SetSink(nullptr);
        RegisterScenes(*engine);
        engine->store().SetInt("currentPlayerIndex", 3);  // the human moves first: no bot acts
        engine->LoadScene(kTableScene);
        // The scene change takes effect while a frame runs, so only after this do Find and Object
        // have a table to search.
        Frame();
    }
    // Runs one frame and refreshes pixels, width and height, on which Pixel and At depend. Colours
    // read later are those of the last Frame call.
    void Frame() {
        engine->RunFrame();
        ASSERT_TRUE(backend.ReadPixels(pixels, width, height));
    }
    // Screen y counts up from the bottom while pixel rows count down from the top: at height 540,
    // y 0 becomes row 539.
    SDL_Point Pixel(Vector3 world) const {
        Vector3 s = Camera::main()->WorldToScreenPoint(world);
        return {static_cast<int>(s.x), height - 1 - static_cast<int>(s.y)};
    }
    // The point must be in view, since the index into the row-by-row pixel array is used as it
    // comes.
    Rgb At(Vector3 world) const {
        SDL_Point p = Pixel(world);
        return Unpack(pixels[static_cast<std::size_t>(p.y) * width + p.x]);
    }
    static void Push(Uint32 type, SDL_Point at) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = at.x;
        e.button.y = at.y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // The point is worked out once, before the press, so the release lands on the same pixel. A
    // frame runs after each event, so that press and release arrive in separate frames.
    void Click(const std::string& button) {
        SDL_Point at = Pixel(Object(button).transform.position);
        Push(SDL_MOUSEBUTTONDOWN, at);
        Frame();
        Push(SDL_MOUSEBUTTONUP, at);
        Frame();
    }
    GameObject& Object(const std::string& name) { return *engine->scene().FindByName(name); }
    template <class T>
    T& Find() {
        return *engine->scene().FindByType<T>();
    }

    // Declared before the engine, and so destroyed after it: the engine is built on this backend.
    SdlBackend backend;
    std::unique_ptr<Engine> engine;
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
};

}  // namespace

TEST_F(LayOffButtonsWindow, SubButtonsShowLegiblyAtAMeldsEndsAndAClickLaysTheHeldTileThere) {
    auto& game = Find<GameManager>();
    auto& open = Find<OpenManager>();
    Player& player = Find<Player>();
    // A dealt rack tile and, from the middle pile, the three tiles that follow it in its colour.
    GameObject* held = nullptr;
    TileGroup meld;
    // Tries the first 13 slots until one tile has all three followers in the pile. Numbers above
    // 10 are passed over, as 10 already needs 11, 12 and 13.
    for (int slot = 0; slot < 13 && !held; ++slot) {
        GameObject* piece = game.istakaDestinations[slot]->GetComponent<IstakaDestination>()->piece;
        const auto* ph = piece->GetComponent<PieceHandler>();
        if (ph->isOkey || ph->number > 10) continue;
        meld.clear();
        for (int n = ph->number + 1; n <= ph->number + 3; ++n)
            for (GameObject* p : game.spawnedPieces) {
                const auto* q = p->GetComponent<PieceHandler>();
                if (!q->isOkey && q->color == ph->color && q->number == n) {
                    meld.push_back(MakeTile(p, q->color, q->number));
                    // Takes one copy of each number. A second copy would push the meld past three
                    // tiles and the size check would reject it.
                    break;
                }
            }
        if (meld.size() == 3) held = piece;
    }
    ASSERT_NE(held, nullptr);
    // The meld's tiles leave the pile, so that none is both on the table and still there to be
    // drawn.
    for (auto& t : meld) std::erase(game.spawnedPieces, t->Obj);
    // The meld and its group type go in at the same index of their two lists, and both must be
    // there before PlaceTiles lays seat 2's tiles out.
    open.tileList[2].push_back(meld);
    open.subGroupType[2].push_back(0);
    open.PlaceTiles(2, false);
    game.canTakePieceFromMid = false;  // as after a draw
    player.isOpened = true;
    Find<TurnSystem>().players[2]->GetComponent<Bot>()->isOpened = true;
    Frame();

    // Seat 2's sub-buttons are numbered by meld. Its one meld has index 0, hence the names looked
    // up next.
    Click("IsleBtn2");

    GameObject& left = Object("SubIsleLeft0");
    GameObject& right = Object("SubIsleRight0");
    ASSERT_TRUE(left.activeInHierarchy());
    ASSERT_TRUE(right.activeInHierarchy());
    const auto* button = left.GetComponent<Button>();
    // Scales the colour from 0..1 to 0..255, cutting off fractions: 0.5 becomes 127. The tolerance
    // in Near absorbs such small differences.
    const Rgb body{int(button->color.r * 255), int(button->color.g * 255), int(button->color.b * 255)};
    for (GameObject* sub : {&left, &right}) {
        const Vector3 c = sub->transform.position;
        const float half = button->size.x / 2;
        // A finger-sized square, body-coloured off its caption, with the caption's dark ink inside.
        SDL_Point corner = Pixel(c - Vector3{half, half, 0}), opposite = Pixel(c + Vector3{half, half, 0});
        EXPECT_GE(opposite.x - corner.x, 28);
        // Sampled at 0.6 of the half size, just outside the middle square of 0.5 that is searched
        // for ink below.
        EXPECT_TRUE(Near(At(c + Vector3{half * 0.6f, half * 0.6f, 0}), body)) << sub->name;
        int ink = 0;
        // Steps over a grid of about 17 by 17 points around the centre and counts the dark ones,
        // so the check doesn't depend on the exact shape of the letters.
        for (float dx = -half * 0.5f; dx <= half * 0.5f; dx += half / 16)
            for (float dy = -half * 0.5f; dy <= half * 0.5f; dy += half / 16) {
                Rgb p = At(c + Vector3{dx, dy, 0});
                ink += p.r < 100 && p.g < 100 && p.b < 100;
            }
        EXPECT_GT(ink, 4) << sub->name;
    }

    // The left button lays the tile before the meld's first: a held 4 in front of 5, 6, 7 makes 4,
    // 5, 6, 7, which is why the front tile is compared below.
    Click("SubIsleLeft0");

    const TileGroup& now = open.tileList[2][0];
    ASSERT_EQ(now.size(), 4u);
    // Laying off closes the sub-buttons at both ends, not just the one pressed.
    EXPECT_FALSE(left.activeInHierarchy());
    EXPECT_FALSE(right.activeInHierarchy());
    // A tile of the held colour and number now lies where the button was.
    EXPECT_EQ(now.front()->Color, held->GetComponent<PieceHandler>()->color);
    EXPECT_EQ(now.front()->Number, held->GetComponent<PieceHandler>()->number);
}
