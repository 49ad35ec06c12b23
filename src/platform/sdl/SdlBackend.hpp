#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "platform/Backend.hpp"

// SDL's own types, declared here so that code using the backend does not see SDL.
struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;
class ButtonFaceCache;
class DisplayList;
class SdlAdOverlay;
class TextCache;
class TileFaceAtlas;
class Camera;
class GameObject;

// The window: SDL2 events in, SDL_Renderer drawing out, real time.
class SdlBackend : public Backend {
public:
    static constexpr int kDefaultWidth = 1200;
    static constexpr int kDefaultHeight = 540;

    SdlBackend();
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Opens a resizable window of this size. False, with the reason in *error, when there is
    // no display or no renderer; the backend then stays closed and harmless.
    bool Open(int width = kDefaultWidth, int height = kDefaultHeight, std::string* error = nullptr);
    bool isOpen() const { return renderer_ != nullptr; }

    double BeginFrame(InputSnapshot& input) override;
    // Works out what the scene would draw and presents it, unless the window already shows exactly that.
    void Draw(const Scene& scene) override;
    // The next Draw presents even if nothing changed.
    void ForceRedraw() { redraw_ = true; }
    // Frames presented since the window opened.
    std::uint64_t presentedFrames() const { return presents_; }
    // The drawable size in pixels.
    int ScreenWidth() const override { return width_; }
    int ScreenHeight() const override { return height_; }
    void DrawRay(Vector3 origin, Vector3 direction, float seconds) override;
    bool QuitRequested() const override { return quit_; }
    std::optional<bool> TakePauseChange() override;
    AdOverlay* adOverlay() override;

    // Keeps a copy of every frame presented from now on, taken just before it is presented; the
    // next Draw presents, so that there is one.
    void KeepFrames(bool keep) {
        keepFrames_ = keep;
        if (keep) redraw_ = true;
    }
    // The last kept frame: one 0xRRGGBBAA value per pixel, rows from the top. False if none.
    bool ReadPixels(std::vector<std::uint32_t>& rgba, int& width, int& height) const;
    // Writes the last kept frame as a BMP file.
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr) const;

private:
    struct View;
    struct Drawn;
    struct Ray {
        Vector3 origin, direction;
        double until;
        bool drawn = false;
    };
    struct ButtonEdge {
        bool down;
        Vector2 position;
    };
    struct TrackedTouch {
        std::int64_t finger = 0;
        Vector2 position;
        TouchPhase phase = TouchPhase::Began;
        bool endNextFrame = false;  // lifted in the frame it went down
    };

    void Close();
    // A press that begins while an ad is up goes to the ad, all of it; the table never sees it.
    bool TakenByAd(const SDL_Event& event, Vector2 position);
    void HandleEvent(const SDL_Event& event, InputSnapshot& input);
    void UpdateSize();
    void UpdateFramePeriod();
    void WaitForFrameSlot();
    double Now() const;
    Vector2 FromWindow(float x, float y) const;
    Vector2 FromNormalized(float x, float y) const;

    // Finds what the scene shows, far to near: sprites, then widgets above them.
    void Collect(const Scene& scene);
    void DrawSprites(const View& view);
    void DrawWidgets(const View& view);
    void DrawRays(const View& view);
    void Capture();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<TextCache> text_;
    std::unique_ptr<TileFaceAtlas> faces_;
    std::unique_ptr<ButtonFaceCache> buttons_;
    bool sdlStarted_ = false, ttfStarted_ = false;
    bool vsync_ = false;
    double framePeriod_ = 1.0 / 60;

    int width_ = 0, height_ = 0;
    std::uint64_t frame_ = 0;
    double lastFrameStart_ = 0;

    bool quit_ = false;
    bool minimized_ = false;
    std::deque<bool> pauseChanges_;
    bool mouseHeld_ = false;
    Vector2 mousePosition_;
    // Presses and releases not yet reported: one a frame, so a click inside one frame is seen
    // as a press and then a release, never as both at once.
    std::deque<ButtonEdge> buttonEdges_;
    std::optional<TrackedTouch> touch_;
    std::unique_ptr<SdlAdOverlay> ad_;
    bool mouseOnAd_ = false;
    std::optional<std::int64_t> adFinger_;

    std::vector<Ray> rays_;
    std::vector<Drawn> sprites_, widgets_;
    // This frame's drawing, and what the window shows now.
    std::unique_ptr<DisplayList> list_, shown_;
    bool redraw_ = true;     // the window lost what it showed, or a redraw was asked for
    bool presented_ = false;  // the last frame was presented
    std::uint64_t presents_ = 0;

    bool keepFrames_ = false;
    std::vector<std::uint32_t> kept_;
    int keptWidth_ = 0, keptHeight_ = 0;
};
