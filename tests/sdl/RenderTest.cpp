/*
 * Tests the SDL backend by running real frames in an offscreen window and comparing pixels, input
 * snapshots and presentation counts with expected values. The first fixture owns the backend and
 * the engine: Open creates them, Show loads a small scene built by the test, and Frame runs one
 * engine frame and copies the picture into a shared pixel buffer. The colour helpers read that
 * buffer, so they describe the last frame read back and need at least one Frame first. Input is
 * simulated by queuing SDL events, which the next frame, or a direct BeginFrame call, takes in.
 * The second fixture loads the game's table scene instead and checks drawing, letterboxing,
 * dragging and ads on it.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "platform/Button.hpp"
#include "platform/Camera.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Label.hpp"
#include "platform/Log.hpp"
#include "platform/Panel.hpp"
#include "platform/Slider.hpp"
#include "platform/SpriteRenderer.hpp"
#include "platform/sdl/SdlAdOverlay.hpp"
#include "platform/sdl/SdlBackend.hpp"
#include "platform/sdl/TileFaceAtlas.hpp"
#include "scenes/Scenes.hpp"
#include "player/DragDrop2D.hpp"
#include "table/GameManager.hpp"
#include "table/IstakaDestination.hpp"

namespace {

// Channels run from 0 to 255 but are held as int, so that differences taken in Near can go
// negative before abs.
struct Rgb {
    int r, g, b;
};
// Lets googletest print colours as readable text in failure messages.
std::ostream& operator<<(std::ostream& os, Rgb c) { return os << "rgb(" << c.r << "," << c.g << "," << c.b << ")"; }
// Pixels are packed RGBA8888, with red in the top byte and alpha in the lowest; alpha is dropped.
Rgb Unpack(std::uint32_t p) { return {int(p >> 24), int((p >> 16) & 255), int((p >> 8) & 255)}; }
// Scales 0..1 channels to 0..255 and rounds to the nearest, so 0.2 becomes 51 and 1 becomes 255.
Rgb Of(Color c) { return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))}; }
Rgb Of(SDL_Color c) { return {c.r, c.g, c.b}; }
// The tolerance applies to each channel separately and is inclusive: with 10, a red of 240 matches
// 250 but 239 does not.
bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
// The default tolerance of 10 absorbs small rounding differences. Colours compared in a test
// therefore have to differ by more than 10 in at least one channel to be told apart.
bool Near(Rgb a, Rgb b) { return Near(a, b, 10); }
// Reports both colours when a pixel is not the one expected.
testing::AssertionResult Shows(const char* actualText, const char* expectedText, Rgb actual, Rgb expected) {
    // Used through EXPECT_PRED_FORMAT2, which passes the source text of both arguments along with
    // their values, so a failure names the sampled point as well as its colour.
    if (Near(actual, expected)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << actualText << " is " << actual << ", expected " << expectedText << " = "
                                       << expected;
}

const Color kRed{0.9f, 0.1f, 0.1f, 1};
const Color kBlue{0.1f, 0.2f, 0.9f, 1};
const Color kYellow{0.9f, 0.8f, 0.1f, 1};
const Color kWhite{1, 1, 1, 1};

// The size is in world units. The object is returned by reference so that a test can go on to
// hide, turn or parent it in the same statement; the scene keeps the object.
GameObject& AddBox(Scene& scene, Vector3 position, Vector2 size, Color color) {
    GameObject& o = scene.CreateObject("Box");
    o.transform.position = position;
    auto& sprite = o.AddComponent<SpriteRenderer>();
    sprite.sprite = Sprite{"Box", Sprite::Kind::Box};
    sprite.size = size;
    sprite.color = color;
    return o;
}

// An offscreen window with an engine on it; every frame drawn is kept for reading back.
class Window : public ::testing::Test {
protected:
    // Runs before Open, because SDL reads these variables when it starts video and creates a
    // renderer. The final 0 means an existing value is kept, so the environment can still choose
    // another driver.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
    }

    // The parameters hide the members of the same name; those stay 0 until the first Frame reads
    // pixels back. Frames must be kept from the start, since Frame depends on ReadPixels, and
    // debugDraw is read here, so a test has to set it earlier.
    void Open(int width, int height) {
        std::string error;
        ASSERT_TRUE(backend.Open(width, height, &error)) << error;
        backend.KeepFrames(true);
        EngineConfig config;
        // A fixed seed keeps a run repeatable, such as the deal on the table.
        config.seed = 11;
        config.debugDraw = debugDraw;
        engine = std::make_unique<Engine>(backend, config);
    }
    // Needs Open first, for the engine. The camera looks from z = -10, so a smaller z is nearer to
    // it. The builder has run and one frame has been read back by the time this returns, so
    // pointers it captured can be used and pixels can be sampled.
    void Show(std::function<void(Scene&)> build) {
        engine->RegisterScene("Test", [build](Scene& scene) {
            GameObject& camera = scene.CreateObject("Main Camera");
            camera.tag = "MainCamera";
            camera.transform.position = {0, 0, -10};
            camera.AddComponent<Camera>();
            build(scene);
        });
        engine->LoadScene("Test");
        Frame();
    }
    // Width and height are refreshed together with the pixels, so after a window resize one Frame
    // is enough for the sampling helpers to use the new size.
    void Frame() {
        engine->RunFrame();
        ASSERT_TRUE(backend.ReadPixels(pixels, width, height));
    }
    // Rows are stored from the top, one after another: in a 1200 wide window, (100, 40) is element
    // 40 * 1200 + 100 = 48100. There is no bounds check, so callers must pass a point inside the
    // window.
    Rgb At(int x, int yFromTop) const { return Unpack(pixels[static_cast<std::size_t>(yFromTop) * width + x]); }
    // Screen points count y up from the bottom, while the buffer counts rows down from the top,
    // hence the flip. In a window 540 high, a screen y of 270 is read from row 540 - 1 - 270 =
    // 269.
    Rgb AtWorld(Vector3 world) const {
        Vector3 s = Camera::main()->WorldToScreenPoint(world);
        return At(static_cast<int>(s.x), height - 1 - static_cast<int>(s.y));
    }
    // The camera's clear colour is what shows wherever nothing is drawn, so matching it means the
    // spot is empty.
    Rgb Table() const { return Of(Camera::main()->background); }
    // A red debug ray passes within a pixel of this point.
    bool RedNear(Vector3 world) const {
        // Looks at three neighbouring columns in a single row. That suits the vertical rays drawn
        // by the tests, whose column may be rounded either way; a horizontal ray one row off would
        // be missed.
        Vector3 s = Camera::main()->WorldToScreenPoint(world);
        for (int dx = -1; dx <= 1; ++dx)
            if (Near(At(static_cast<int>(s.x) + dx, height - 1 - static_cast<int>(s.y)), {255, 0, 0})) return true;
        return false;
    }

    // SDL_PushEvent copies the event, so a temporary is fine. It returns 1 only when the event was
    // queued; 0 means a filter dropped it.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Builds left button presses and releases only. The coordinates are SDL's, in pixels from the
    // top left, so tests flip y when they start from a screen point.
    static SDL_Event Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // SDL gives finger positions as fractions of the window from its top left, not as pixels:
    // (0.25, 0.5) in a 1200 by 540 window is the pixel (300, 270).
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // The other fields stay 0, so a size change sent this way carries no new size.
    static SDL_Event WindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }

    // Declared before the engine, which is built on it: members are destroyed in reverse order, so
    // the engine goes first while its backend still exists.
    SdlBackend backend;
    bool debugDraw = false;  // for the engine that Open makes
    std::unique_ptr<Engine> engine;
    std::vector<std::uint32_t> pixels;
    // The size of the last frame read back, not the size asked for in Open.
    int width = 0, height = 0;
};

}  // namespace

// Pairs of overlapping objects are placed along x, and the colour at each spot tells which of them
// won.
TEST_F(Window, NearerSpritesCoverFartherOnesAndWidgetsCoverSprites) {
    Open(1200, 540);
    Show([](Scene& scene) {
        // Because the nearer box is made first, drawing in creation order alone would leave red on
        // top, so blue can win only by depth.
        AddBox(scene, {-6, 0, -1}, {1, 1}, kBlue);  // nearer, made first
        AddBox(scene, {-6, 0, 1}, {1, 1}, kRed);
        AddBox(scene, {-3, 0, 0}, {1, 1}, kRed);  // equal depth: the later one is on top
        AddBox(scene, {-3, 0, 0}, {1, 1}, kYellow);
        AddBox(scene, {0, 0, 1}, {1, 1}, kRed);
        // This hidden box is nearer than the red one, so white would show here if inactive objects
        // were drawn.
        AddBox(scene, {0, 0, -1}, {1, 1}, kWhite).SetActive(false);
        // Hiding the parent must hide the child too. The child is active itself and nearer, so the
        // spot shows the bare table only if both are skipped.
        GameObject& parent = AddBox(scene, {3, 0, 1}, {1, 1}, kRed);
        AddBox(scene, {3, 0, -1}, {0.5f, 0.5f}, kWhite).SetParent(&parent);
        parent.SetActive(false);
        // A far panel still shows above a near sprite, and the button made on it above the panel.
        AddBox(scene, {0, 3, -5}, {4, 2}, kRed);
        GameObject& panel = scene.CreateObject("Panel");
        panel.transform.position = {0, 3, 5};
        panel.AddComponent<Panel>().color = {0.1f, 0.1f, 0.1f, 1};
        GameObject& button = scene.CreateObject("Button");
        button.transform.position = {1, 3, 5};
        button.AddComponent<Button>().color = kYellow;
        button.SetParent(&panel);
    });
    EXPECT_PRED_FORMAT2(Shows, AtWorld({-6, 0, 0}), Of(kBlue));
    EXPECT_PRED_FORMAT2(Shows, AtWorld({-3, 0, 0}), Of(kYellow));
    EXPECT_PRED_FORMAT2(Shows, AtWorld({0, 0, 0}), Of(kRed));
    EXPECT_PRED_FORMAT2(Shows, AtWorld({3, 0, 0}), Table());
    // The near red box spans x from -2 to 2 and y from 2 to 4, so this point would be red if the
    // sprite covered the panel. The panel's 0.1 is about 25 of 255.
    EXPECT_PRED_FORMAT2(Shows, AtWorld({-1, 3, 0}), Rgb(25, 25, 25));
    EXPECT_PRED_FORMAT2(Shows, AtWorld({1.5f, 3, 0}), Of(kYellow));
}

TEST_F(Window, SpritesTurnWithTheirTransform) {
    Open(1200, 540);
    Show([](Scene& scene) {
        // The bar reaches 1 unit to either side of its centre. The point 0.4 right and 0.4 up lies
        // on its axis, about 0.57 from the centre; the point mirrored below is well clear of the
        // bar's 0.1 half thickness.
        AddBox(scene, {-3, 0, 0}, {2, 0.2f}, kYellow).transform.SetEulerAngles(0, 0, 45);
        GameObject& tile = scene.CreateObject("Tile");
        tile.transform.position = {3, 0, 0};
        tile.transform.SetEulerAngles(0, 0, 90);
        auto& sprite = tile.AddComponent<SpriteRenderer>();
        sprite.sprite = Sprite{"Back", Sprite::Kind::TileBack};
        // Turned by 90 degrees, the 1 by 3 tile covers 1.5 to the left and right but only 0.5 up
        // and down. A point 1.2 to the right is therefore on the tile and one 1.2 above is off it,
        // the reverse of an unturned tile.
        sprite.size = {1, 3};
    });
    // Counter-clockwise in the world: the bar rises to the right.
    EXPECT_PRED_FORMAT2(Shows, AtWorld({-2.6f, 0.4f, 0}), Of(kYellow));
    EXPECT_PRED_FORMAT2(Shows, AtWorld({-2.6f, -0.4f, 0}), Table());
    // A tall tile turned a quarter lies on its side.
    EXPECT_PRED_FORMAT2(Shows, AtWorld({4.2f, 0, 0}), Of(TileFaceAtlas::kBack));
    EXPECT_PRED_FORMAT2(Shows, AtWorld({3, 1.2f, 0}), Table());
}

// The value 12.5 in the range 10 to 20 is a quarter of the way. The slider spans x from -2 to 2,
// so the fill should end at x = -1, and the samples at -1.1 and -0.9 sit just on either side of
// that edge.
TEST_F(Window, SliderFillsInProportionToItsValue) {
    Open(1200, 540);
    Show([](Scene& scene) {
        GameObject& o = scene.CreateObject("Slider");
        auto& slider = o.AddComponent<Slider>();
        slider.size = {4, 0.4f};
        slider.minValue = 10;
        slider.maxValue = 20;
        slider.SetValue(12.5f);
        slider.fill = kYellow;
    });
    EXPECT_PRED_FORMAT2(Shows, AtWorld({-1.9f, 0, 0}), Of(kYellow));
    EXPECT_PRED_FORMAT2(Shows, AtWorld({-1.1f, 0, 0}), Of(kYellow));
    // The unfilled part must still be visible as a track, so it may match neither the fill nor the
    // table behind it.
    Rgb track = AtWorld({-0.9f, 0, 0});
    EXPECT_FALSE(Near(track, Of(kYellow))) << track;
    EXPECT_FALSE(Near(track, Table())) << track;
    // Just past the slider's right end at x = 2, where nothing is drawn.
    EXPECT_PRED_FORMAT2(Shows, AtWorld({2.1f, 0, 0}), Table());
}

TEST_F(Window, ScreenshotIsTheKeptFrameAsABmp) {
    Open(320, 200);
    Show([](Scene& scene) { AddBox(scene, {2, 1, 0}, {1, 1}, kYellow); });
    std::string path = testing::TempDir() + "okey_screenshot.bmp";
    std::string error;
    ASSERT_TRUE(backend.SaveScreenshot(path, &error)) << error;
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    // A loaded BMP may have another channel order or depth; converting it gives the packing that
    // Unpack expects.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 320);
    EXPECT_EQ(rgba->h, 200);
    Vector3 s = Camera::main()->WorldToScreenPoint({2, 1, 0});
    int x = static_cast<int>(s.x), y = height - 1 - static_cast<int>(s.y);
    // The pitch is the length of a row in bytes and may include padding, so the row is found by
    // byte offset before the pointer is cast to whole pixels.
    auto row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch);
    EXPECT_PRED_FORMAT2(Shows, Unpack(row[x]), Of(kYellow));
    // Comparing with the kept frame at the same column and row also shows that the file is neither
    // flipped nor shifted.
    EXPECT_PRED_FORMAT2(Shows, Unpack(row[x]), At(x, y));
    SDL_FreeSurface(rgba);
    std::remove(path.c_str());
}

TEST_F(Window, DebugRaysLastTheirTimeAndAtLeastOneFrame) {
    // Must come before Open, which copies the flag into the engine's configuration.
    debugDraw = true;
    Open(1200, 540);
    Show([](Scene&) {});
    // The arguments are a start point, a direction and a time in seconds. Both rays run upwards
    // from y = -1 to y = 1 and so cross the sampled points at y = 0; one lasts 60 seconds, the
    // other 0.
    Log::DrawRay(-2, -1, 0, 0, 2, 0, 60);
    Log::DrawRay(2, -1, 0, 0, 2, 0, 0);
    Frame();
    EXPECT_TRUE(RedNear({-2, 0, 0}));
    EXPECT_TRUE(RedNear({2, 0, 0}));
    // The ray with no time left has had its one frame and is gone; the long one remains.
    Frame();
    EXPECT_TRUE(RedNear({-2, 0, 0}));
    EXPECT_FALSE(RedNear({2, 0, 0}));
}

TEST_F(Window, DebugRaysAreNeverDrawnUnlessAskedFor) {
    Open(1200, 540);
    Show([](Scene&) {});
    // The same long ray as in the test before, but with debugDraw left false, so the request must
    // leave no trace in the picture.
    Log::DrawRay(-2, -1, 0, 0, 2, 0, 60);
    Frame();
    EXPECT_FALSE(RedNear({-2, 0, 0}));
}

// Calls BeginFrame directly, without running the engine. All three events are queued at once, yet
// one frame reports at most one change of the button and leaves the rest for later frames;
// otherwise a quick click would show as pressed and released together.
TEST_F(Window, AClickInsideOneFrameArrivesAsAPressAndThenARelease) {
    Open(1200, 540);
    InputSnapshot in;
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 40));
    Push(Mouse(SDL_MOUSEBUTTONUP, 100, 40));
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 300, 40));
    backend.BeginFrame(in);
    EXPECT_TRUE(in.mouseDown && in.mouseHeld && !in.mouseUp);
    EXPECT_EQ(in.mousePosition, Vector2(100, 540 - 1 - 40)) << "where it was pressed";
    // The release was already queued, and arrives now with its own position; the second press
    // still waits.
    backend.BeginFrame(in);
    EXPECT_TRUE(in.mouseUp && !in.mouseHeld && !in.mouseDown);
    EXPECT_EQ(in.mousePosition, Vector2(100, 540 - 1 - 40));
    backend.BeginFrame(in);
    EXPECT_TRUE(in.mouseDown && in.mouseHeld && !in.mouseUp);
    EXPECT_EQ(in.mousePosition, Vector2(300, 540 - 1 - 40));
    // Nothing is queued any more: the pressed flag lasts a single frame, while held stays true
    // until a release.
    backend.BeginFrame(in);
    EXPECT_TRUE(!in.mouseDown && in.mouseHeld && !in.mouseUp);
}

TEST_F(Window, MouseAndKeysArriveWithTheOriginAtTheBottomLeft) {
    Open(1200, 540);
    InputSnapshot in;
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 40));
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_q;
    Push(key);
    // Three keys go down in this frame, but only q is reported: 1 is not a letter and w is marked
    // as a repeat.
    key.key.keysym.sym = SDLK_1;  // not a letter
    Push(key);
    key.key.keysym.sym = SDLK_w;
    key.key.repeat = 1;  // held down, not a new press
    Push(key);
    backend.BeginFrame(in);
    EXPECT_TRUE(in.mouseDown);
    EXPECT_TRUE(in.mouseHeld);
    EXPECT_FALSE(in.mouseUp);
    EXPECT_EQ(in.mousePosition, Vector2(100, 540 - 1 - 40));
    EXPECT_EQ(in.keysDown, "q");

    // The same snapshot is passed in again, so the one-frame values from the last call have to be
    // cleared by the backend.
    backend.BeginFrame(in);
    EXPECT_FALSE(in.mouseDown);
    EXPECT_TRUE(in.mouseHeld);
    EXPECT_EQ(in.keysDown, "");

    // Row 500 from the top is 540 - 1 - 500 = 39 from the bottom.
    Push(Mouse(SDL_MOUSEBUTTONUP, 300, 500));
    backend.BeginFrame(in);
    EXPECT_TRUE(in.mouseUp);
    EXPECT_FALSE(in.mouseHeld);
    EXPECT_EQ(in.mousePosition, Vector2(300, 39));
}

TEST_F(Window, TouchPhasesFollowTheFirstFinger) {
    Open(1200, 540);
    // The events are pushed together before one BeginFrame, and the other fields are what that
    // frame must report.
    struct Step {
        std::vector<SDL_Event> events;
        int count;
        TouchPhase phase;
        Vector2 position;
    };
    // Expected positions are (x * 1200, (1 - y) * 540), so (0.5, 0.25) becomes (600, 405). Unlike
    // the mouse there is no minus one, and a finger at the top edge reports 540. The steps form
    // one sequence and depend on their order: finger 8 lands while 7 is down, so it is neither
    // counted nor followed.
    const Step steps[] = {
        {{Finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f)}, 1, TouchPhase::Began, {300, 270}},
        {{}, 1, TouchPhase::Stationary, {300, 270}},
        {{Finger(SDL_FINGERMOTION, 7, 0.5f, 0.25f), Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f)},
         1, TouchPhase::Moved, {600, 405}},
        {{Finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f)}, 1, TouchPhase::Stationary, {600, 405}},
        {{Finger(SDL_FINGERUP, 7, 0.5f, 0.0f)}, 1, TouchPhase::Ended, {600, 540}},
        {{}, 0, {}, {}},
        // A tap inside one frame still begins before it ends.
        {{Finger(SDL_FINGERDOWN, 9, 0.0f, 1.0f), Finger(SDL_FINGERUP, 9, 0.0f, 1.0f)}, 1, TouchPhase::Began, {0, 0}},
        {{}, 1, TouchPhase::Ended, {0, 0}},
        {{}, 0, {}, {}},
        // Losing the window's focus cancels a touch.
        {{Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f)}, 1, TouchPhase::Began, {600, 270}},
        {{WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}, 1, TouchPhase::Canceled, {600, 270}},
        {{}, 0, {}, {}},
    };
    int frame = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "frame " << frame++);
        for (const SDL_Event& e : step.events) Push(e);
        InputSnapshot in;
        backend.BeginFrame(in);
        // An ASSERT, so that the test stops before touches[0] is read from an empty list.
        ASSERT_EQ(static_cast<int>(in.touches.size()), step.count);
        // With no touch expected, the phase and position in the step are only fillers.
        if (step.count == 0) continue;
        EXPECT_EQ(in.touches[0].phase, step.phase);
        EXPECT_EQ(in.touches[0].position, step.position);
    }
}

TEST_F(Window, QuitAndMinimiseReachTheGame) {
    Open(1200, 540);
    InputSnapshot in;
    Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    backend.BeginFrame(in);
    EXPECT_EQ(backend.TakePauseChange(), std::optional<bool>(true));
    // A change is handed out once; asking again without a new event gives nothing.
    EXPECT_EQ(backend.TakePauseChange(), std::nullopt);
    // Two restore events in one frame still make a single change, back to not paused.
    Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    backend.BeginFrame(in);
    EXPECT_EQ(backend.TakePauseChange(), std::optional<bool>(false));
    EXPECT_EQ(backend.TakePauseChange(), std::nullopt);

    // Checked before the event is sent, so that the minimise and restore above are shown not to
    // count as quitting.
    EXPECT_FALSE(backend.QuitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    backend.BeginFrame(in);
    EXPECT_TRUE(backend.QuitRequested());
}

// Tiles, boxes, a slider and a label at whole pixels: 54 pixels to the unit, the origin at (600, 270).
TEST_F(Window, AFrameIsPresentedOnlyWhenWhatItShowsChanges) {
    Open(1200, 540);
    // Filled in by the builder and used by the changes below. The scene owns the objects and is
    // not reloaded during the test, so the pointers stay valid.
    GameObject *tile = nullptr, *box = nullptr, *labelObject = nullptr;
    Slider* slider = nullptr;
    Show([&](Scene& scene) {
        tile = &scene.CreateObject("Tile");
        tile->transform.position = {-3, 0, 0};
        auto& face = tile->AddComponent<SpriteRenderer>();
        face.sprite = Sprite{"red 5", Sprite::Kind::TileFace, 2, 5};
        face.size = {1, 1.5f};
        box = &AddBox(scene, {3, 2, 0}, {1, 1}, kRed);
        GameObject& s = scene.CreateObject("Slider");
        s.transform.position = {0, -2, 0};
        slider = &s.AddComponent<Slider>();
        slider->size = {4, 0.4f};
        slider->SetValue(0.5f);
        labelObject = &scene.CreateObject("Label");
        labelObject->transform.position = {0, 3, 0};
        labelObject->AddComponent<Label>("Okey");
    });
    // The pixel arithmetic below rests on this: 540 rows show 2 * 5 units, which is 54 pixels to a
    // unit.
    ASSERT_EQ(Camera::main()->orthographicSize, 5);
    // The slider is 4 units wide, so 216 pixels. Adding 0.2 / 216 to its value moves the fill's
    // edge by a fifth of a pixel, which should not change what is shown.
    const float pixel = 1.0f / 54;
    auto* label = labelObject->GetComponent<Label>();
    struct Change {
        const char* what;
        std::function<void()> make;
        bool presents;
    };
    // The changes run in this order on one scene and add up, so reordering them can alter the
    // expected results. The box ends 1.2 pixels to the right, 361 degrees repeats the 1 degree
    // before it, and the restore needs the minimise. The ray lasts 60 seconds so that it does not
    // run out during later steps and cause a presentation of its own.
    const Change changes[] = {
        {"nothing", [] {}, false},
        {"a box moved by a fifth of a pixel", [&] { box->transform.position.x += pixel / 5; }, false},
        {"a box moved by a pixel", [&] { box->transform.position.x += pixel; }, true},
        {"a slider moved by a fifth of a pixel", [&] { slider->SetValue(0.5f + 0.2f / 216); }, false},
        {"a slider moved by a pixel", [&] { slider->SetValue(0.5f + 1.2f / 216); }, true},
        {"a label given the text it has", [&] { label->SetText("Okey"); }, false},
        {"a label given another text", [&] { label->SetText("Okey!"); }, true},
        {"a label recoloured", [&] { label->color = kYellow; }, true},
        {"a box recoloured", [&] { box->GetComponent<SpriteRenderer>()->color = kBlue; }, true},
        {"a tile given another face", [&] { tile->GetComponent<SpriteRenderer>()->sprite.number = 6; }, true},
        {"a tile turned by a degree", [&] { tile->transform.SetEulerAngles(0, 0, 1); }, true},
        {"a tile turned by a full turn more", [&] { tile->transform.SetEulerAngles(0, 0, 361); }, false},
        {"an object hidden", [&] { labelObject->SetActive(false); }, true},
        {"a debug ray drawn", [&] { backend.DrawRay({0, 0, 0}, {1, 1, 0}, 60); }, true},
        {"the window exposed", [] { Push(WindowEvent(SDL_WINDOWEVENT_EXPOSED)); }, true},
        {"the window resized", [] { Push(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED)); }, true},
        {"the window minimised", [] { Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED)); }, false},
        {"the window restored", [] { Push(WindowEvent(SDL_WINDOWEVENT_RESTORED)); }, true},
        {"a redraw asked for", [&] { backend.ForceRedraw(); }, true},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // Taken anew for each change, so the checks count only the presentations made since this
        // change.
        std::uint64_t before = backend.presentedFrames();
        change.make();
        Frame();
        EXPECT_EQ(backend.presentedFrames() - before, change.presents ? 1u : 0u);
        // Presented once; the same picture again is not presented.
        Frame();
        Frame();
        EXPECT_EQ(backend.presentedFrames() - before, change.presents ? 1u : 0u);
    }
    // The kept frame is the last one presented: the box, a pixel to the right of where it began.
    EXPECT_PRED_FORMAT2(Shows, At(735, 270 - 108), Table());
    // The box is 54 pixels wide and centred at 600 + 3 * 54 = 762, so it first covered columns 735
    // to 788. Moved by a pixel it covers 736 to 789, which these samples pin at both edges. The
    // row is two units, or 108 pixels, above the middle.
    EXPECT_PRED_FORMAT2(Shows, At(736, 270 - 108), Of(kBlue));
    EXPECT_PRED_FORMAT2(Shows, At(789, 270 - 108), Of(kBlue));
}

// Uses no fixture, since it needs SDL to fail at startup. After the failed Open the other calls
// must return empty or false results instead of touching a window that was never made.
TEST(WindowWithoutDisplay, OpenFailsWithAReasonAndTheBackendStaysHarmless) {
    const char* previous = std::getenv("SDL_VIDEODRIVER");
    // Copied at once, because the text getenv points to may change when setenv is called.
    std::string saved = previous ? previous : "";
    setenv("SDL_VIDEODRIVER", "no-such-display", 1);
    SdlBackend backend;
    std::string error;
    EXPECT_FALSE(backend.Open(800, 600, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(backend.isOpen());
    InputSnapshot in;
    EXPECT_EQ(backend.BeginFrame(in), 0);
    Scene scene;
    backend.Draw(scene);
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    EXPECT_FALSE(backend.ReadPixels(pixels, w, h));
    EXPECT_FALSE(backend.SaveScreenshot("/nonexistent/shot.bmp"));
    // Tests that run later in the same process need the old value back: SetUp does not overwrite
    // an existing variable, so the bad driver name would stay in force for them.
    if (previous) setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
}

// The real table, dealt with a fixed seed.
class TableWindow : public Window {
protected:
    // The engine exists only after Open, and the scenes must be registered before one is loaded by
    // name. Two frames are then run, so tests start from a table that is already drawn.
    void OpenTable(int w, int h, SceneSettings settings = {}) {
        Open(w, h);
        RegisterScenes(*engine, settings);
        engine->LoadScene(kTableScene);
        Frame();
        Frame();
    }
    // Gathers the tiles of the first 14 slots. An empty slot adds a null pointer, and without a
    // GameManager the list is empty, so callers check the size and the entries before using them.
    std::vector<GameObject*> RackPieces() {
        auto* game = engine->scene().FindByType<GameManager>();
        std::vector<GameObject*> pieces;
        if (!game) return pieces;
        for (int slot = 0; slot < 14 && slot < static_cast<int>(game->istakaDestinations.size()); ++slot)
            if (auto* d = game->istakaDestinations[slot]->GetComponent<IstakaDestination>()) pieces.push_back(d->piece);
        return pieces;
    }
};

TEST_F(TableWindow, ShowsTheDealtRackThePileAndTheLabels) {
    OpenTable(2400, 1080);
    auto pieces = RackPieces();
    ASSERT_EQ(pieces.size(), 14u);
    for (GameObject* piece : pieces) {
        ASSERT_NE(piece, nullptr);
        const auto* sprite = piece->GetComponent<SpriteRenderer>();
        ASSERT_NE(sprite, nullptr);
        SCOPED_TRACE(piece->name);
        Vector3 p = piece->transform.position;
        // The centre shows the face (cream or the number's ink); just under the top edge is cream.
        Rgb centre = AtWorld(p);
        EXPECT_FALSE(Near(centre, Table())) << centre;
        // A point 0.4 of the height above the centre is a tenth of the height below the top edge.
        EXPECT_PRED_FORMAT2(Shows, AtWorld({p.x, p.y + 0.4f * sprite->size.y, 0}), Of(TileFaceAtlas::kCream));
    }
    // The face-down pile lies here, so its tiles show their backs.
    EXPECT_PRED_FORMAT2(Shows, AtWorld({1.1f, 0, 0}), Of(TileFaceAtlas::kBack));

    // Every label with text has inked pixels around its position.
    int labels = 0;
    for (Label* label : engine->scene().FindAllByType<Label>()) {
        if (label->text().empty() || !label->gameObject().activeInHierarchy()) continue;
        ++labels;
        Vector3 at = label->transform().position;
        // Samples a square grid with sides of one font size around the label's position, in steps
        // of a sixteenth of that, and stops at the first inked pixel.
        float half = label->fontSize / 2;
        bool inked = false;
        // The tolerance of 40 lets thin strokes blended with the background count as the label's
        // colour.
        for (float dx = -half; dx <= half && !inked; dx += half / 8)
            for (float dy = -half; dy <= half && !inked; dy += half / 8)
                inked = Near(AtWorld({at.x + dx, at.y + dy, 0}), Of(label->color), 40);
        EXPECT_TRUE(inked) << label->gameObject().name << " '" << label->text() << "'";
    }
    // Makes sure the loop really checked some labels; with none found it would pass without
    // testing anything.
    EXPECT_GT(labels, 3);
}

// Presenting nothing while the table is idle only holds if nobody moves, so the test arranges for
// the human's turn before the scene is loaded and confirms it before counting.
TEST_F(TableWindow, TheIdleTableIsPresentedOnceAndATileMovedByAPixelAgain) {
    Open(1200, 540);
    engine->store().SetInt("currentPlayerIndex", 3);  // the human's turn comes first
    RegisterScenes(*engine, SceneSettings{3600});
    engine->LoadScene(kTableScene);
    // Lets the opening frames, which do present, pass before the count is taken.
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_TRUE(engine->scene().FindByType<GameManager>()->playersTurn);
    std::uint64_t idle = backend.presentedFrames();
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(backend.presentedFrames(), idle);

    GameObject* piece = RackPieces().at(4);
    ASSERT_NE(piece, nullptr);
    // The divisor is the number of pixels to a unit: 540 / (2 * 5) = 54 for a camera size of 5.
    // The extra hundredth keeps a rounding error from leaving the move short of a full pixel.
    piece->transform.position.y += 1.01f / (height / (2 * Camera::main()->orthographicSize));
    for (int i = 0; i < 5; ++i) Frame();
    // Exactly one presentation for five frames: the first shows the moved tile and the others
    // repeat the same picture.
    EXPECT_EQ(backend.presentedFrames(), idle + 1);
}

// A 20:9 view across 1920 columns is 1920 * 9 / 20 = 864 rows high. The remaining 216 rows are
// split into two bars of 108, so rows 0 to 107 and 972 to 1079 are black.
TEST_F(TableWindow, SixteenByNineGetsBarsAboveAndBelow) {
    OpenTable(1920, 1080);
    ASSERT_EQ(width, 1920);
    ASSERT_EQ(height, 1080);
    // A tolerance of 0 demands pure black, so a dark table colour cannot pass for a bar.
    auto rowIsBlack = [this](int y) {
        for (int x = 0; x < width; ++x)
            if (!Near(At(x, y), {0, 0, 0}, 0)) return false;
        return true;
    };
    for (int y : {0, 50, 107, 972, 1030, 1079}) EXPECT_TRUE(rowIsBlack(y)) << "row " << y;
    // The first and last rows of the view, right next to the bars.
    for (int y : {108, 971}) EXPECT_FALSE(rowIsBlack(y)) << "row " << y;
    EXPECT_PRED_FORMAT2(Shows, At(2, 108), Table());
    EXPECT_PRED_FORMAT2(Shows, AtWorld({5, 0, 0}), Table());
    EXPECT_PRED_FORMAT2(Shows, AtWorld({-5, 0.5f, 0}), Table());
}

// A window resized under a running hand shows what a start at the new size shows: the whole
// 20:9 table, with bars where the fit puts them.
TEST_F(TableWindow, AResizedWindowShowsTheWholeTableWithBarsWhereTheFitPutsThem) {
    OpenTable(1200, 540);
    // The backend's window, the only one open.
    SDL_Window* window = nullptr;
    // SDL numbers its windows from 1 upwards, so trying the ids in turn finds it; the limit ends
    // the search if there is none.
    for (Uint32 id = 1; id < 10000 && !window; ++id) window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 800, 600);
    // Takes in the new size, refits the view and refreshes width and height for the checks below.
    Frame();
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 600);

    // The fit's viewport is (0, 0.2, 1, 0.6) of the window: 120 rows of bar above and below.
    auto rowIsBlack = [this](int y) {
        for (int x = 0; x < width; ++x)
            if (!Near(At(x, y), {0, 0, 0}, 0)) return false;
        return true;
    };
    for (int y : {0, 119, 480, 599}) EXPECT_TRUE(rowIsBlack(y)) << "row " << y;
    for (int y : {120, 479}) EXPECT_FALSE(rowIsBlack(y)) << "row " << y;
    // The table's corners, the edges of the 20:9 view, lie inside the window and show the table.
    const Camera& camera = *Camera::main();
    // With a half height of 5 the half width is about 11.11. The small inset keeps the samples
    // just inside the view, away from the rounding at its border.
    const float halfHeight = camera.orthographicSize, halfWidth = halfHeight * 20 / 9, inset = 0.05f;
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) {
            const Vector3 corner{sx * (halfWidth - inset), sy * (halfHeight - inset), 0};
            SCOPED_TRACE(testing::Message() << "corner " << corner.x << ", " << corner.y);
            const Vector3 s = camera.WorldToScreenPoint(corner);
            // Stops before AtWorld would index outside the pixel buffer.
            ASSERT_TRUE(s.x >= 0 && s.x < width && s.y >= 0 && s.y < height) << "at " << s.x << ", " << s.y;
            EXPECT_PRED_FORMAT2(Shows, AtWorld(corner), Table());
        }
}

TEST_F(TableWindow, AMousePressOnATileReachesThatTilesWorldPoint) {
    OpenTable(2400, 1080);
    auto pieces = RackPieces();
    ASSERT_FALSE(pieces.empty());
    ASSERT_NE(pieces[3], nullptr);
    Vector3 tile = pieces[3]->transform.position;
    Vector3 s = Camera::main()->WorldToScreenPoint(tile);
    // The flip here and the one made by the backend cancel out, so only the fraction of a pixel
    // lost by the casts remains.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(s.x), height - 1 - static_cast<int>(s.y)));
    // Runs the engine without reading pixels, since only the input state matters here.
    engine->RunFrame();
    ASSERT_TRUE(Input::GetMouseButtonDown(0));
    Vector2 m = Input::mousePosition();
    Vector3 w = Camera::main()->ScreenToWorldPoint({m.x, m.y, 0});
    EXPECT_NEAR(w.x, tile.x, 0.4f);
    EXPECT_NEAR(w.y, tile.y, 0.55f);
    // The tighter bound catches an offset between drawing and input that would still land on the
    // right tile.
    EXPECT_NEAR(w.x, tile.x, 0.02f) << "more than a pixel or two off";
    EXPECT_NEAR(w.y, tile.y, 0.02f) << "more than a pixel or two off";
}

TEST_F(TableWindow, AnInterstitialCoversTheTableKeepsItsTouchesFromTheTilesAndClosesOnItsButton) {
    OpenTable(1200, 540);
    LocalAdsSdk& ads = engine->ads();
    int clicked = 0, closed = 0;
    Subscription onClicked = ads.interstitialClicked.Subscribe([&](const AdInfo*) { ++clicked; });
    Subscription onClosed = ads.interstitialClosed.Subscribe([&](const AdInfo*) { ++closed; });
    // With no loading time a few frames are enough. The order matters: initialise, load, check
    // that the ad is ready, then show, with frames between for the work to be done.
    ads.loadSeconds = 0;
    ads.Initialize("0a1b2c3d4");
    for (int i = 0; i < 3; ++i) Frame();
    ads.LoadInterstitial();
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_TRUE(ads.IsInterstitialReady());
    ads.ShowInterstitial();
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_TRUE(ads.showing());

    auto pieces = RackPieces();
    ASSERT_GT(pieces.size(), 3u);
    GameObject* piece = pieces[3];
    const Vector3 home = piece->transform.position;
    // The expected colours of the ad's surround and of its card. The surround must hide the tile
    // and reach two opposite corners of the window, while the card is met just right of a quarter
    // of the width.
    const Rgb backdrop{18, 20, 26}, paper{236, 232, 220};
    EXPECT_PRED_FORMAT2(Shows, AtWorld(home), backdrop);
    EXPECT_PRED_FORMAT2(Shows, At(2, 2), backdrop);
    EXPECT_PRED_FORMAT2(Shows, At(width - 3, height - 3), backdrop);
    EXPECT_PRED_FORMAT2(Shows, At(width / 4 + 4, height / 2), paper);

    // A drag begun on the ad over the tile, by finger and by mouse, moves nothing on the table.
    Vector3 s = Camera::main()->WorldToScreenPoint(home);
    int x = static_cast<int>(s.x), y = height - 1 - static_cast<int>(s.y);
    // Finger events take fractions of the window, so the tile's pixel is divided by the window's
    // size.
    float fx = static_cast<float>(x) / static_cast<float>(width), fy = static_cast<float>(y) / static_cast<float>(height);
    Push(Finger(SDL_FINGERDOWN, 5, fx, fy));
    Frame();
    Push(Finger(SDL_FINGERMOTION, 5, fx + 0.1f, fy - 0.2f));
    Frame();
    Push(Finger(SDL_FINGERUP, 5, fx + 0.1f, fy - 0.2f));
    Frame();
    Push(Mouse(SDL_MOUSEBUTTONDOWN, x, y));
    Frame();
    // The button is down, but the press began on the ad, so the game must not see it as held.
    EXPECT_FALSE(Input::GetMouseButton(0));
    Push(Mouse(SDL_MOUSEBUTTONUP, x + 100, y - 100));
    Frame();
    auto* drag = piece->GetComponent<DragDrop2D>();
    EXPECT_FALSE(drag->dragging());
    EXPECT_EQ(piece->transform.position, home);
    // Neither of the drags counts as a click on the ad.
    EXPECT_EQ(clicked, 0);

    // A tap on the ad is a click; a tap on its close button closes it and gives the table back.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, width / 2, height / 2));
    // Press and release are queued together and one frame is enough for the ad to count its click,
    // whereas the game's own mouse input would spread them over two frames.
    Push(Mouse(SDL_MOUSEBUTTONUP, width / 2, height / 2));
    Frame();
    EXPECT_EQ(clicked, 1);
    // The rectangle comes from the overlay's own layout function, so the test follows if the
    // button is moved or resized.
    SDL_Rect close = SdlAdOverlay::CloseRect(width, height);
    Push(Mouse(SDL_MOUSEBUTTONDOWN, close.x + close.w / 2, close.y + close.h / 2));
    Frame();
    // The press alone does not close the ad; the release on the button does.
    EXPECT_EQ(closed, 0);
    Push(Mouse(SDL_MOUSEBUTTONUP, close.x + close.w / 2, close.y + close.h / 2));
    Frame();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ads.showing());
    // One more frame draws the table without the ad before the pixels are compared.
    Frame();
    EXPECT_FALSE(Near(AtWorld(home), backdrop)) << AtWorld(home);
    // The same pixel that was blocked under the ad now picks up the tile, so input is back with
    // the table.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, x, y));
    Frame();
    EXPECT_TRUE(drag->dragging());
}

// Whoever receives a press also receives its release. The tile is lifted before the ad opens, so
// the held state and the release must still reach the table even though the ad now covers it.
TEST_F(TableWindow, ADragBegunBeforeAnInterstitialOpensStaysTheTablesUntilItsRelease) {
    OpenTable(1200, 540);
    LocalAdsSdk& ads = engine->ads();
    ads.loadSeconds = 0;
    ads.Initialize("0a1b2c3d4");
    for (int i = 0; i < 3; ++i) Frame();
    ads.LoadInterstitial();
    for (int i = 0; i < 3; ++i) Frame();
    GameObject* piece = RackPieces().at(2);
    auto* drag = piece->GetComponent<DragDrop2D>();
    Vector3 s = Camera::main()->WorldToScreenPoint(piece->transform.position);
    int x = static_cast<int>(s.x), y = height - 1 - static_cast<int>(s.y);
    Push(Mouse(SDL_MOUSEBUTTONDOWN, x, y));
    Frame();
    ASSERT_TRUE(drag->dragging());
    ads.ShowInterstitial();
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_TRUE(backend.adOverlay()->isOpen());
    EXPECT_TRUE(Input::GetMouseButton(0));
    Push(Mouse(SDL_MOUSEBUTTONUP, x, y));
    Frame();
    EXPECT_FALSE(drag->dragging()) << "the tile would hang on the pointer";
    // The release belonged to the table's drag, so it must not act on the ad.
    EXPECT_TRUE(backend.adOverlay()->isOpen());
}

TEST_F(TableWindow, AWarningClosedByAPressThatMovesALittleLeavesTheRackTilesBeneathIt) {
    Open(1200, 540);
    engine->store().SetInt("currentPlayerIndex", 3);  // the human's turn, before the draw: no bot acts
    RegisterScenes(*engine);
    engine->LoadScene(kTableScene);
    Frame();
    std::vector<std::string> drops;
    // Collects log lines that begin with this prefix; rfind with position 0 tests only the start
    // of the line. A tile being dropped on a slot would show up here even if it ended where it
    // began.
    engine->log().SetSink([&](LogLevel, const std::string& line) {
        if (line.rfind("IstakaDestination", 0) == 0) drops.push_back(line);
    });
    Scene& scene = engine->scene();
    auto* game = scene.FindByType<GameManager>();
    GameObject& panel = *scene.FindByName("OpenWarningPanel");
    const Vector3 close = scene.FindByName("OpenWarningPanelClose")->transform.position;
    // Rack tiles under the close button and beside it, where a lifted tile would land.
    auto slot = [&](int i) { return game->istakaDestinations[static_cast<std::size_t>(i)]->GetComponent<IstakaDestination>(); };
    // Moves the tiles of slots 0 and 1 to slots 19 and 20. The old slot is emptied first, so a
    // tile is never held by two slots at once.
    for (int i : {19, 20}) {
        GameObject* piece = slot(i - 19)->piece;
        slot(i - 19)->piece = nullptr;
        slot(i)->SetPiece(piece);
    }
    Frame();
    // Each slot's tile and where it lies.
    auto rack = [&] {
        std::vector<std::string> r;
        for (int i = 0; i < 26; ++i)
            if (const GameObject* piece = slot(i)->piece) {
                const Vector3 p = piece->transform.position;
                r.push_back(std::to_string(i) + ": " + piece->name + " at " + std::to_string(p.x) + ", " + std::to_string(p.y));
            }
        return r;
    };
    // Holds slot, name and position as text, so a tile that changed slots or was merely nudged
    // makes the later comparison fail, and the failure shows which one.
    const auto before = rack();
    // Gives SDL pixels, counted from the top left, ready to be put in mouse events.
    auto pixel = [&](Vector3 world) {
        Vector3 s = Camera::main()->WorldToScreenPoint(world);
        return SDL_Point{static_cast<int>(s.x), height - 1 - static_cast<int>(s.y)};
    };
    // The pointer shifts half a unit right and a tenth up, about 27 and 5 pixels at 54 pixels to
    // the unit: a press with a slight slip, not a clean tap.
    const SDL_Point on = pixel(close), moved = pixel(close + Vector3{0.5f, 0.1f, 0});

    // Both passes use the same scene, so the second also relies on the first having closed the
    // warning and left the rack as it was.
    for (bool finger : {false, true}) {
        SCOPED_TRACE(finger ? "finger" : "mouse");
        // The opening is refused before the draw, and the warning shows over the rack.
        const SDL_Point open = pixel(scene.FindByName("OpenSeriBtn")->transform.position);
        // The warning is opened with the mouse in both passes; only the way of closing it differs.
        Push(Mouse(SDL_MOUSEBUTTONDOWN, open.x, open.y));
        Frame();
        Push(Mouse(SDL_MOUSEBUTTONUP, open.x, open.y));
        Frame();
        ASSERT_TRUE(panel.activeSelf());

        // Press, movement and release get a frame each, so a tile under the pointer would have
        // time to be lifted, carried and dropped.
        if (finger) {
            auto fx = [&](SDL_Point p) { return static_cast<float>(p.x) / static_cast<float>(width); };
            auto fy = [&](SDL_Point p) { return static_cast<float>(p.y) / static_cast<float>(height); };
            Push(Finger(SDL_FINGERDOWN, 4, fx(on), fy(on)));
            Frame();
            Push(Finger(SDL_FINGERMOTION, 4, fx(moved), fy(moved)));
            Frame();
            Push(Finger(SDL_FINGERUP, 4, fx(moved), fy(moved)));
            Frame();
        } else {
            Push(Mouse(SDL_MOUSEBUTTONDOWN, on.x, on.y));
            Frame();
            SDL_Event motion{};
            motion.type = SDL_MOUSEMOTION;
            // Marks the left button as held during the movement, as SDL does for a real drag.
            motion.motion.state = SDL_BUTTON_LMASK;
            motion.motion.x = moved.x;
            motion.motion.y = moved.y;
            Push(motion);
            Frame();
            Push(Mouse(SDL_MOUSEBUTTONUP, moved.x, moved.y));
            Frame();
        }
        EXPECT_FALSE(panel.activeSelf());
        EXPECT_EQ(rack(), before);
        // The message is evaluated only when the check fails, and then the list has a first entry.
        EXPECT_TRUE(drops.empty()) << drops.front();
        // Starts the next pass with an empty list, so a failure is reported for the pointer that
        // caused it.
        drops.clear();
    }
}
