/*
 * Checks the fitting of the camera's view to a 20:9 picture and the slider that shows the time
 * since a scene was loaded. Each test builds its own engine on a headless backend with a chosen
 * screen size or frame step, registers a tiny scene, and runs frames by hand. Results are read
 * from the camera's rectangle, given in fractions of the screen, or from the slider's value.
 */
#include <gtest/gtest.h>
#include "platform/Camera.hpp"
#include "platform/Engine.hpp"
#include "platform/Slider.hpp"
#include "platform/Time.hpp"
#include "platform/headless/HeadlessBackend.hpp"
#include "table/CameraAspectRatio.hpp"
#include "table/Timer.hpp"

namespace {
// The frame is needed for the load to take effect and for the fit to run. The camera belongs to
// the engine's scene, so the pointer must not be used after the engine is gone.
Camera* FitCamera(Engine& engine) {
    engine.RegisterScene("Fit", [](Scene& scene) {
        GameObject& o = scene.CreateObject("Main Camera");
        o.tag = "MainCamera";
        o.AddComponent<Camera>();
        o.AddComponent<CameraAspectRatio>();
    });
    engine.LoadScene("Fit");
    engine.RunFrame();
    return engine.scene().FindByType<Camera>();
}

struct FitCase {
    int width, height;
    Rect expected;
};
// The smaller ratio of the two shapes gives the share of the screen in use, and the remainder is
// split evenly. For 1920x1080, 1.7778 / 2.2222 = 0.8 of the height, with bars of 0.1; for
// 2520x1080, 2.2222 / 2.3333 = 0.95238 of the width.
const FitCase kFitCases[] = {
    {1920, 1080, {0, 0.1f, 1, 0.8f}},            // 16:9: bars above and below
    {2400, 1080, {0, 0, 1, 1}},                  // exactly 20:9
    {2520, 1080, {0.02381f, 0, 0.95238f, 1}},    // 21:9: bars left and right
    {1080, 2400, {0, 0.39875f, 1, 0.2025f}},     // portrait
    {800, 600, {0, 0.2f, 1, 0.6f}},              // 4:3
};

void ExpectViewport(const Camera& camera, Rect expected) {
    EXPECT_NEAR(camera.rect.x, expected.x, 1e-4f);
    EXPECT_NEAR(camera.rect.y, expected.y, 1e-4f);
    EXPECT_NEAR(camera.rect.width, expected.width, 1e-4f);
    EXPECT_NEAR(camera.rect.height, expected.height, 1e-4f);
}
}  // namespace

TEST(CameraAspectRatio, LetterboxesToTwentyByNine) {
    for (const auto& c : kFitCases) {
        // The engine works on this backend, so the backend is declared first and is destroyed
        // last.
        HeadlessBackend backend(1.0 / 30, c.width, c.height);
        Engine engine(backend, EngineConfig{});
        Camera* camera = FitCamera(engine);
        ASSERT_NE(camera, nullptr);
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        ExpectViewport(*camera, c.expected);
    }
}

// A window resized under a running scene shows what a start at the new size would.
TEST(CameraAspectRatio, FitsAgainWhenTheScreenChangesSize) {
    // 1200x540 is exactly 20:9, so the run starts with the full screen in use.
    HeadlessBackend backend(1.0 / 30, 1200, 540);
    Engine engine(backend, EngineConfig{});
    Camera* camera = FitCamera(engine);
    ASSERT_NE(camera, nullptr);
    for (const auto& c : kFitCases) {
        SCOPED_TRACE(testing::Message() << "1200x540 resized to " << c.width << "x" << c.height);
        backend.SetScreenSize(c.width, c.height);
        engine.RunFrame();
        ExpectViewport(*camera, c.expected);
        // Going back to the first size between cases shows that the bars also disappear again, and
        // that no case builds on the one before.
        backend.SetScreenSize(1200, 540);
        engine.RunFrame();
        ExpectViewport(*camera, {0, 0, 1, 1});
    }
}

TEST(CameraAspectRatio, WithoutACameraDoesNothing) {
    HeadlessBackend backend(1.0 / 30, 1920, 1080);
    Engine engine(backend, EngineConfig{});
    engine.RegisterScene("Bare", [](Scene& scene) { scene.CreateObject("Fit").AddComponent<CameraAspectRatio>(); });
    engine.LoadScene("Bare");
    engine.RunFrame();
    EXPECT_EQ(engine.scene().FindByType<Camera>(), nullptr);
}

TEST(Timer, SliderShowsTimeSinceLevelLoad) {
    // Each frame advances the clock by 0.05 seconds, so ten frames after the load make 0.5.
    HeadlessBackend backend(0.05);
    Engine engine(backend, EngineConfig{});
    engine.RegisterScene("Clock", [](Scene& scene) {
        GameObject& bar = scene.CreateObject("Time Bar");
        Slider& slider = bar.AddComponent<Slider>();
        slider.maxValue = 100;
        scene.CreateObject("Timer").AddComponent<Timer>().slider = &slider;
        scene.CreateObject("Idle").AddComponent<Timer>();  // no slider: harmless
    });
    engine.LoadScene("Clock");
    // Time passes before the load so the level clock must not count it.
    engine.RunFrame();
    // Loading the scene again restarts the level clock; had the earlier frame counted, the slider
    // would show 0.55.
    engine.LoadScene("Clock");
    for (int i = 0; i < 10; ++i) engine.RunFrame();
    // The slider is looked up after the second load because that load built a new one.
    auto* slider = engine.scene().FindByType<Slider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_NEAR(slider->value(), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(slider->value(), Time::timeSinceLevelLoad());
}
