/*
 * Turns SDL events into one input snapshot per frame and a scene into a display list that is
 * presented only when it differs from what the window shows. A frame runs BeginFrame, which waits,
 * advances the tracked touch and polls events, and then Draw, which lists sprites, widgets, rays
 * and the ad from bottom to top. The ad sees presses and touches before the table does. Positions
 * handed to the game have a bottom-left origin, while drawing and the ad use SDL's top-left one.
 * Open must succeed before frames do anything, and Close undoes whatever part of Open was reached.
 */
#include "platform/sdl/SdlBackend.hpp"
#include <SDL.h>
#include <SDL_opengl.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include "platform/Button.hpp"
#include "platform/Camera.hpp"
#include "platform/Label.hpp"
#include "platform/Panel.hpp"
#include "platform/Scene.hpp"
#include "platform/Slider.hpp"
#include "platform/SpriteRenderer.hpp"
#include "platform/sdl/ButtonFaceCache.hpp"
#include "platform/sdl/DisplayList.hpp"
#include "platform/sdl/SdlAdOverlay.hpp"
#include "platform/sdl/TextCache.hpp"
#include "platform/sdl/TileFaceAtlas.hpp"

namespace {
// Open hands both paths to the text cache. A missing font costs the text and a warning, not the
// window.
constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Stands in whenever the display does not report a refresh rate.
constexpr double kDefaultFramePeriod = 1.0 / 60.0;
// Cached textures not drawn for this many frames are dropped (an old size after a resize).
constexpr std::uint64_t kMaxAge = 300;

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround((v < 0 ? 0 : (v > 1 ? 1 : v)) * 255)); }
SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

// True for a GL renderer whose driver rasterises on the CPU (as under a virtual display): it
// costs several times SDL's own software renderer for the same frame.
bool RasterisesOnTheCpu(SDL_Renderer* renderer) {
    // Comparing six characters also accepts the OpenGL ES renderers, whose names begin the same
    // way. Other renderers are never judged slow here.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    // GL functions can be asked only while a context is current. Without one the answer is false,
    // so the caller keeps the renderer it has.
    if (!SDL_GL_GetCurrentContext()) return false;
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
    if (!name) return false;
    const char* text = reinterpret_cast<const char*>(name);
    // A substring search is needed because drivers add versions and other details around these
    // names.
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (std::strstr(text, cpu)) return true;
    return false;
}

// A tagged object without a camera falls through to the first camera found by type. The result can
// be null, and Draw then shows black with only the ad above it.
const Camera* MainCamera(const Scene& scene) {
    if (GameObject* tagged = scene.FindWithTag("MainCamera"))
        if (auto* camera = tagged->GetComponent<Camera>()) return camera;
    return scene.FindByType<Camera>();
}

bool Shown(const GameObject& o) { return o.activeInHierarchy() && !o.markedForDestruction(); }

// The first component of exactly this class, like GetComponent but never a cast.
template <class T>
void Take(const Component& c, const T*& part) {
    // The exact key match is what makes the static_cast valid, so a class derived from T is not
    // picked up. Once part is set, later components of the same class are ignored.
    if (!part && c.typeKey() == &ComponentTypeKey<T>::key) part = static_cast<const T*>(&c);
}

// Text placed by its box: vertically centred on y, x its left end, centre or right end.
void DrawText(DisplayList& list, TextCache& cache, std::uint64_t frame, const std::string& text, float x, float y,
              int pixels, Color color, TextCache::Align align, bool bold) {
    // The texture is made or found for this exact text, size, colour and alignment. Without an
    // entry nothing is drawn.
    const TextCache::Entry* e = cache.Get(text, pixels, ToSdl(color), bold, align, frame);
    if (!e) return;
    float w = static_cast<float>(e->width);
    // With x = 100 and a texture 40 wide, the left edge is 100 for Left, 60 for Right and 80 for
    // Center.
    float left = align == TextCache::Align::Left ? x : (align == TextCache::Align::Right ? x - w : x - w / 2);
    SDL_Rect dst{static_cast<int>(std::lround(left)), static_cast<int>(std::lround(y - e->height / 2.0f)), e->width,
                 e->height};
    list.Copy(e->texture, dst);
}
}  // namespace

// Where the main camera puts world points inside the viewport.
struct SdlBackend::View {
    // Rounded to whole pixels, whereas screen below keeps its fractions. Positions are worked out
    // from screen and only then shifted into the viewport.
    SDL_Rect viewport;  // top-left origin, like SDL
    Rect screen;        // the camera's pixel rectangle, bottom-left origin
    float pixelsPerUnit;
    float cameraX, cameraY;
    int screenHeight;

    // Goes from world to bottom-left screen pixels, then flips y and subtracts the viewport's
    // corner. With a 1200 by 540 screen, the camera at 0,0 and 54 pixels per unit, the point (1,
    // 2) is at (654, 378) from the bottom and becomes (654, 162).
    SDL_FPoint ToLocal(Vector3 w) const {
        float sx = screen.x + screen.width / 2 + (w.x - cameraX) * pixelsPerUnit;
        float sy = screen.y + screen.height / 2 + (w.y - cameraY) * pixelsPerUnit;
        return {sx - static_cast<float>(viewport.x), static_cast<float>(screenHeight) - sy - static_cast<float>(viewport.y)};
    }
    // The box is centred on the object. The absolute scale keeps a mirrored object's size
    // positive, and rotation is left to the caller.
    SDL_FRect Box(const Transform& t, Vector2 size) const {
        float w = size.x * std::fabs(t.localScale.x) * pixelsPerUnit;
        float h = size.y * std::fabs(t.localScale.y) * pixelsPerUnit;
        SDL_FPoint c = ToLocal(t.position);
        return {c.x - w / 2, c.y - h / 2, w, h};
    }
};

// An object shown this frame, with what it draws.
struct SdlBackend::Drawn {
    // Copied from the transform so that sorting need not follow the object pointer.
    float z;
    // Borrowed from the scene, like the component pointers below. Use them only during the Draw
    // that collected them, since the scene may drop the objects afterwards.
    const GameObject* object;
    const SpriteRenderer* sprite = nullptr;
    const Panel* panel = nullptr;
    const Slider* slider = nullptr;
    const Button* button = nullptr;
    const Label* label = nullptr;
};

// The ad and both lists exist even without a window: Close resets the lists unconditionally, and
// adOverlay can be asked for before Open.
SdlBackend::SdlBackend()
    : ad_(std::make_unique<SdlAdOverlay>()),
      list_(std::make_unique<DisplayList>()),
      shown_(std::make_unique<DisplayList>()) {}

SdlBackend::~SdlBackend() { Close(); }

// Each step that fails goes through fail, which leaves the backend closed and ready for another
// attempt. Calling it on an open window succeeds without changing the size.
bool SdlBackend::Open(int width, int height, std::string* error) {
    if (isOpen()) return true;
    // The SDL error is read before Close, whose own SDL calls could replace it.
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        Close();
        return false;
    };
    // One bad dimension replaces both: 800 by 0 opens as 1200 by 540.
    if (width <= 0 || height <= 0) width = kDefaultWidth, height = kDefaultHeight;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("cannot start the video system");
    // Set only after success, so that Close shuts down just what was started. The font flag below
    // works the same way.
    sdlStarted_ = true;
    // Without a display SDL falls back to drivers that show nothing; only use them when asked to.
    const char* driver = SDL_GetCurrentVideoDriver();
    // An empty variable counts as not asking.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) && !(asked && *asked)) {
        // Stores the reason where fail picks it up through SDL_GetError.
        SDL_SetError("only the %s video driver is available", driver);
        return fail("no display");
    }
    if (TTF_Init() != 0) return fail("cannot start the font system");
    ttfStarted_ = true;
    window_ = SDL_CreateWindow("Okey", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return fail("cannot open a window");
    // A software renderer draws into the window's surface; let that be the platform's own
    // framebuffer rather than a texture re-uploaded through a GL renderer every frame.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    auto accelerated = [this] {
        return SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    };
    auto software = [this] { return SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE); };
    // The accelerated renderer is tried first. If it turns out to draw on the CPU it is replaced
    // by the software one, and if that cannot be made the accelerated one is created again,
    // because slow drawing beats none.
    renderer_ = accelerated();
    // A renderer asked for by name stays, even a slow one.
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (renderer_ && !(named && *named) && RasterisesOnTheCpu(renderer_)) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = software();
        if (!renderer_) renderer_ = accelerated();
    }
    if (!renderer_) renderer_ = software();
    if (!renderer_) return fail("cannot create a renderer");
    // The software renderer may claim vsync without ever waiting; only trust it when accelerated.
    SDL_RendererInfo info{};
    // WaitForFrameSlot skips its own sleep when this is true, so a wrong true would let the loop
    // spin. If the query fails the flag keeps its earlier value.
    if (SDL_GetRendererInfo(renderer_, &info) == 0)
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) && !(info.flags & SDL_RENDERER_SOFTWARE);
    // The caches create textures through renderer_, so they follow it. The face atlas is also
    // given the text cache, which is why text_ comes first and Close releases them in reverse.
    text_ = std::make_unique<TextCache>(renderer_, kRegularFont, kBoldFont);
    if (!text_->hasFonts()) std::fprintf(stderr, "[warning] no font at %s: text is not drawn\n", kRegularFont);
    faces_ = std::make_unique<TileFaceAtlas>(renderer_, *text_);
    buttons_ = std::make_unique<ButtonFaceCache>(renderer_);
    UpdateSize();
    UpdateFramePeriod();
    // Makes the first Draw present even if its list equals the empty one in shown_.
    redraw_ = true;
    // Starts the frame clock now, otherwise the first BeginFrame would measure from an old or zero
    // time.
    lastFrameStart_ = Now();
    return true;
}

// Textures belong to the renderer and the renderer to the window, so they go in that order.
// Pointers and flags are cleared, which lets this run again, as it does when the destructor
// follows a failed Open.
void SdlBackend::Close() {
    buttons_.reset();
    faces_.reset();
    text_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    // The textures the lists point at are gone.
    list_->Reset();
    shown_->Reset();
    // The font library goes before SDL, in the reverse of the order they were started.
    if (ttfStarted_) TTF_Quit();
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    ttfStarted_ = sdlStarted_ = false;
}

// Seconds from SDL's high-resolution counter. Its zero point is arbitrary, so only differences
// between two readings mean anything.
double SdlBackend::Now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// A failed query or an empty size keeps the last good one, so later arithmetic has a usable width
// and height.
void SdlBackend::UpdateSize() {
    int w = 0, h = 0;
    if (renderer_ && SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) width_ = w, height_ = h;
}

// Mouse events come in window units, which are coarser than pixels on a high-density display. With
// a 600 by 270 window over 1200 by 540 pixels, (10, 20) becomes (20, 499): both are doubled, then
// y is counted from the bottom row, 539.
Vector2 SdlBackend::FromWindow(float x, float y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    float sx = ww > 0 ? static_cast<float>(width_) / static_cast<float>(ww) : 1.0f;
    float sy = wh > 0 ? static_cast<float>(height_) / static_cast<float>(wh) : 1.0f;
    return {x * sx, static_cast<float>(height_) - 1 - y * sy};
}

// Finger positions arrive as fractions of the window from its top left. On 1200 by 540 pixels,
// (0.25, 0.25) becomes (300, 405).
Vector2 SdlBackend::FromNormalized(float x, float y) const {
    return {x * static_cast<float>(width_), (1 - y) * static_cast<float>(height_)};
}

// The default is set first so that any failing query leaves 1/60 second. Open calls this once, and
// it runs again when the window moves to another display.
void SdlBackend::UpdateFramePeriod() {
    framePeriod_ = kDefaultFramePeriod;
    SDL_DisplayMode mode{};
    int display = window_ ? SDL_GetWindowDisplayIndex(window_) : -1;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        framePeriod_ = 1.0 / mode.refresh_rate;
}

void SdlBackend::WaitForFrameSlot() {
    // A present with vsync already waited for the display; otherwise (nothing presented, no
    // vsync, or minimised, where present may not wait) sleep out the rest of the display's frame
    // so that an idle table does not spin.
    if (vsync_ && presented_ && !minimized_) return;
    // With a period of 16.7 ms and 5 ms already used, 11.7 ms are left and the delay is 11 ms.
    // Cutting off the fraction avoids asking for too long a sleep, and a rest of 1 ms or less is
    // not slept at all.
    double left = framePeriod_ - (Now() - lastFrameStart_);
    if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000));
}

// Returns the seconds since the previous call, with the wait included because the clock is read
// after it. A closed backend gives an empty snapshot and 0.
double SdlBackend::BeginFrame(InputSnapshot& input) {
    input = InputSnapshot{};
    if (!isOpen()) return 0;
    WaitForFrameSlot();
    double now = Now();
    double elapsed = now - lastFrameStart_;
    lastFrameStart_ = now;

    // The phase stored here was reported last frame, so it moves on before new events arrive. A
    // tap within one frame is reported as Began, then Ended, and is gone in the third frame.
    if (touch_) {
        if (touch_->phase == TouchPhase::Ended || touch_->phase == TouchPhase::Canceled) {
            touch_.reset();
        } else if (touch_->endNextFrame) {
            touch_->phase = TouchPhase::Ended;
            touch_->endNextFrame = false;
        } else {
            touch_->phase = TouchPhase::Stationary;
        }
    }
    // Done before polling, because the event handlers convert positions with this size.
    UpdateSize();
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event, input);

    input.mousePosition = mousePosition_;
    // Takes one edge per frame. A click made within one frame gives mouseDown with the button held
    // now, and mouseUp with it released in the next frame.
    if (!buttonEdges_.empty()) {
        const ButtonEdge edge = buttonEdges_.front();
        buttonEdges_.pop_front();
        mouseHeld_ = edge.down;
        (edge.down ? input.mouseDown : input.mouseUp) = true;
        // The pointer is reported where the edge happened while later ones still wait.
        if (!buttonEdges_.empty()) input.mousePosition = edge.position;
    }
    // Follows the edges reported so far, not the physical button, so it agrees with mouseDown and
    // mouseUp while edges are still queued.
    input.mouseHeld = mouseHeld_;
    if (touch_) input.touches.push_back({touch_->position, touch_->phase});
    return elapsed;
}

void SdlBackend::HandleEvent(const SDL_Event& e, InputSnapshot& input) {
    // Used when the window loses the user's attention. A touch that has already ended keeps its
    // Ended phase so that the game still sees it finish. mouseOnAd_ is left alone, so the release
    // of a press taken by the ad still does not reach the table.
    auto cancelTouch = [this] {
        if (touch_ && touch_->phase != TouchPhase::Ended) {
            touch_->phase = TouchPhase::Canceled;
            touch_->endNextFrame = false;
        }
        adFinger_.reset();
        ad_->CancelPress();
    };
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    UpdateSize();
                    redraw_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED: redraw_ = true; break;
                case SDL_WINDOWEVENT_DISPLAY_CHANGED: UpdateFramePeriod(); break;
                // Not HIDDEN: creating the renderer hides and shows the window once.
                case SDL_WINDOWEVENT_MINIMIZED:
                    // The test on minimized_ queues a change only when the state really flips.
                    // Repeated minimise events add no second pause, and a plain show or maximise
                    // adds no resume.
                    if (!minimized_) pauseChanges_.push_back(true);
                    minimized_ = true;
                    cancelTouch();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    if (minimized_) pauseChanges_.push_back(false);
                    minimized_ = false;
                    redraw_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST: cancelTouch(); break;
                default: break;
            }
            break;
        // The renderer lost what it drew.
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: redraw_ = true; break;
        case SDL_MOUSEMOTION:
            // Runs whether or not an ad is open, so the reported pointer keeps following the
            // mouse.
            mousePosition_ = FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            mousePosition_ = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            // A press or release taken by the ad is never queued, which keeps it out of mouseDown,
            // mouseUp and mouseHeld.
            if (TakenByAd(e, mousePosition_)) break;
            buttonEdges_.push_back({e.type == SDL_MOUSEBUTTONDOWN, mousePosition_});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Vector2 p = FromNormalized(e.tfinger.x, e.tfinger.y);
            if (TakenByAd(e, p)) break;
            // Only the first finger counts; a finger already moving when none is tracked begins one.
            if (!touch_) {
                // The end of a finger that was not being followed must not begin a touch.
                if (e.type == SDL_FINGERUP) break;
                touch_ = TrackedTouch{static_cast<std::int64_t>(e.tfinger.fingerId), p, TouchPhase::Began, false};
                break;
            }
            // Further fingers are ignored until the tracked touch has been reported as finished
            // and dropped.
            if (touch_->finger != static_cast<std::int64_t>(e.tfinger.fingerId)) break;
            // A touch that is over, or waiting to be reported as over, keeps its phase and last
            // position.
            if (touch_->phase == TouchPhase::Ended || touch_->phase == TouchPhase::Canceled || touch_->endNextFrame)
                break;
            // Movement in the first frame updates the position but leaves the phase at Began, as
            // the test further down requires, so the game never misses the beginning.
            touch_->position = p;
            if (e.type == SDL_FINGERUP) {
                // A tap inside one frame still shows its beginning first.
                if (touch_->phase == TouchPhase::Began) touch_->endNextFrame = true;
                else touch_->phase = TouchPhase::Ended;
            } else if (e.type == SDL_FINGERMOTION && touch_->phase != TouchPhase::Began) {
                touch_->phase = TouchPhase::Moved;
            }
            break;
        }
        case SDL_KEYDOWN:
            // SDL's key codes for a to z equal the ASCII letters, which makes the cast valid. They
            // stay lower case with Shift held, and auto-repeat is dropped.
            if (!e.key.repeat && e.key.keysym.sym >= SDLK_a && e.key.keysym.sym <= SDLK_z)
                input.keysDown.push_back(static_cast<char>(e.key.keysym.sym));
            break;
        default: break;
    }
}

// Returns true when the event must not reach the table. Ownership is decided when a press begins
// and lasts until its release, even if the ad opens or closes in between.
bool SdlBackend::TakenByAd(const SDL_Event& e, Vector2 p) {
    // Undoes the flip that FromWindow made, since the ad counts y from the top: on a height of
    // 540, 499 becomes 40 again.
    float x = p.x, y = static_cast<float>(height_) - 1 - p.y;
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
        // Only a press asks whether the ad is open. Its release follows this answer, so the table
        // never gets half a click.
        if (e.type == SDL_MOUSEBUTTONDOWN) mouseOnAd_ = ad_->isOpen();
        if (!mouseOnAd_) return false;
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            ad_->PointerDown(x, y, width_, height_);
        } else {
            ad_->PointerUp(x, y, width_, height_);
            mouseOnAd_ = false;
        }
        return true;
    }
    // Fingers: a touch the table already follows stays the table's until it ends.
    if (!adFinger_ && (touch_ || !ad_->isOpen())) return false;
    auto finger = static_cast<std::int64_t>(e.tfinger.fingerId);
    // Only the first finger down presses the ad, and only its lift releases it. Other finger
    // events that get this far are swallowed, including motion of a finger that was down before
    // the ad opened but was not tracked.
    if (!adFinger_ && e.type == SDL_FINGERDOWN) {
        adFinger_ = finger;
        ad_->PointerDown(x, y, width_, height_);
    } else if (adFinger_ == finger && e.type == SDL_FINGERUP) {
        ad_->PointerUp(x, y, width_, height_);
        adFinger_.reset();
    }
    return true;
}

AdOverlay* SdlBackend::adOverlay() { return ad_.get(); }

// Hands out one change per call, oldest first, so a quick minimise and restore is seen as true and
// then false. An empty result means nothing is waiting.
std::optional<bool> SdlBackend::TakePauseChange() {
    if (pauseChanges_.empty()) return std::nullopt;
    bool paused = pauseChanges_.front();
    pauseChanges_.pop_front();
    return paused;
}

void SdlBackend::DrawRay(Vector3 origin, Vector3 direction, float seconds) {
    if (!isOpen()) return;
    // A negative duration counts as zero. Such a ray is still drawn once, because DrawRays does
    // not expire a ray before its first drawing.
    rays_.push_back({origin, direction, Now() + std::max(0.0f, seconds)});
}

void SdlBackend::Draw(const Scene& scene) {
    // Cleared first so that an early return, or a frame that changes nothing, makes the next
    // BeginFrame sleep instead of relying on vsync.
    presented_ = false;
    if (!isOpen() || minimized_) return;
    // Counts frames built, not frames presented, and is the clock for cache ages. It stands still
    // while minimised, so cached textures do not age then.
    ++frame_;
    DisplayList& list = *list_;
    list.Reset();
    list.SetViewport(SDL_Rect{0, 0, width_, height_});
    const Camera* camera = MainCamera(scene);
    SDL_Rect viewport{0, 0, 0, 0};
    std::optional<View> view;
    // A size of zero would make the scale below a division by zero.
    if (camera && camera->orthographicSize > 0) {
        Rect p = camera->rect;
        float w = static_cast<float>(width_), h = static_cast<float>(height_);
        Rect screen{p.x * w, p.y * h, p.width * w, p.height * h};
        // Edges are rounded rather than widths, so rectangles that share an edge at 500.5 both put
        // it at 501 and leave no gap.
        int left = static_cast<int>(std::lround(screen.x));
        int bottom = static_cast<int>(std::lround(screen.y));
        int right = static_cast<int>(std::lround(screen.x + screen.width));
        int top = static_cast<int>(std::lround(screen.y + screen.height));
        // SDL wants the top edge counted from the top: in a window 540 high, a rectangle from 0 up
        // to 486 gets y = 54 and height 486.
        viewport = {left, height_ - top, right - left, top - bottom};
        // An empty viewport leaves view unset and skips the scene. Otherwise half the screen's
        // height spans orthographicSize units, so 540 pixels with a size of 5 give 54 pixels per
        // unit.
        if (viewport.w > 0 && viewport.h > 0)
            view = View{viewport, screen, screen.height / (2 * camera->orthographicSize),
                        camera->transform().position.x, camera->transform().position.y, height_};
    }
    // Black bars wherever an opaque table does not cover the whole window.
    SDL_Rect window{0, 0, width_, height_}, covered{};
    // The viewport may reach past the window, so its overlap with the window is what gets
    // compared. A translucent background does not count as covering, since it needs black beneath
    // it.
    bool coversAll = view && ToSdl(camera->background).a == 255 && SDL_IntersectRect(&viewport, &window, &covered) &&
                     covered.w == width_ && covered.h == height_;
    if (!coversAll) list.Clear(SDL_Color{0, 0, 0, 255});
    if (view) {
        list.SetViewport(view->viewport);
        // Coordinates are relative to the viewport from here on, which is why the background
        // starts at 0,0.
        list.Fill(SDL_Rect{0, 0, view->viewport.w, view->viewport.h}, ToSdl(camera->background));
        Collect(scene);
        DrawSprites(*view);
        DrawWidgets(*view);
        DrawRays(*view);
    }
    // Comes after the scene so that it lies on top, and outside the view test so that it appears
    // even without a camera.
    ad_->Draw(list, *text_, *buttons_, frame_, width_, height_);
    // The caches are trimmed after everything in this frame has asked for its textures, and before
    // Render needs them.
    faces_->DropUnused(frame_, kMaxAge);
    buttons_->DropUnused(frame_, kMaxAge);
    text_->DropUnused(frame_, kMaxAge);
    // An identical frame ends here without touching the window. redraw_ overrides this when the
    // window lost its content or a present was requested.
    if (!redraw_ && list == *shown_) return;

    list.Render(renderer_);
    // Has to come before the present, after which SDL no longer guarantees what the back buffer
    // holds.
    if (keepFrames_) Capture();
    SDL_RenderPresent(renderer_);
    // shown_ now describes the window, and the list it replaced is reused and reset by the next
    // Draw.
    std::swap(list_, shown_);
    redraw_ = false;
    presented_ = true;
    ++presents_;
}

void SdlBackend::Collect(const Scene& scene) {
    sprites_.clear();
    widgets_.clear();
    for (const auto& o : scene.objects()) {
        if (!Shown(*o)) continue;
        // One pass over the components by exact class: this runs for every object every frame,
        // where a lookup that misses would cost a cast per component.
        Drawn d{o->transform.position.z, o.get()};
        for (const auto& c : o->components()) {
            Take(*c, d.sprite);
            Take(*c, d.panel);
            Take(*c, d.slider);
            Take(*c, d.button);
            Take(*c, d.label);
        }
        // An object with both a sprite and a widget part enters both lists, and its widget parts
        // are drawn above all sprites.
        if (d.sprite && d.sprite->sprite.kind != Sprite::Kind::None) sprites_.push_back(d);
        if (d.panel || d.slider || d.button || d.label) widgets_.push_back(d);
    }
    // Far to near; equal depths keep their creation order, so a widget made after its parent
    // shows above it.
    auto farFirst = [](const Drawn& a, const Drawn& b) { return a.z > b.z; };
    std::stable_sort(sprites_.begin(), sprites_.end(), farFirst);
    std::stable_sort(widgets_.begin(), widgets_.end(), farFirst);
}

// Works in three steps: plan every sprite's pixels, mark the tiles that are fully covered, then
// draw the rest from far to near.
void SdlBackend::DrawSprites(const View& view) {
    struct Plan {
        const SpriteRenderer* sprite;
        SDL_FRect box;
        int turn;       // as the display list keeps it
        SDL_Rect tile;  // whole pixels at its texture's size, centred on the box
        bool hidden = false;
    };
    std::vector<Plan> plans;
    plans.reserve(sprites_.size());
    for (const Drawn& d : sprites_) {
        const SpriteRenderer* sr = d.sprite;
        Plan plan{sr, view.Box(d.object->transform, sr->size), 0, {}};
        Vector3 r = d.object->transform.right();
        // The turn comes from where the object's right axis points on the screen plane. An axis
        // with no x or y part has no such angle and counts as upright.
        plan.turn = (r.x == 0 && r.y == 0) ? 0 : DisplayList::Turn(std::atan2(r.y, r.x));
        int tw = static_cast<int>(std::lround(plan.box.w)), th = static_cast<int>(std::lround(plan.box.h));
        // Rounds the size first and then centres it. A box at x = 10.3 and 50.6 wide becomes 51
        // wide with its centre at 35.6, so it starts at 10.1, rounded to 10.
        plan.tile = {static_cast<int>(std::lround(plan.box.x + plan.box.w / 2 - tw / 2.0f)),
                     static_cast<int>(std::lround(plan.box.y + plan.box.h / 2 - th / 2.0f)), tw, th};
        plans.push_back(plan);
    }
    // Tiles share one outline, so a nearer upright tile on exactly the same pixels hides the
    // ones beneath it completely (the middle pile is a stack of them).
    std::vector<SDL_Rect> covering;
    // Runs backwards, nearest first, so that covering holds only tiles lying above the current
    // one.
    for (auto p = plans.rbegin(); p != plans.rend(); ++p) {
        // Boxes and turned tiles neither hide others nor get hidden, because equal rectangles do
        // not prove equal outlines for them.
        if (p->sprite->sprite.kind == Sprite::Kind::Box || p->turn != 0) continue;
        auto same = [&](const SDL_Rect& c) {
            return c.x == p->tile.x && c.y == p->tile.y && c.w == p->tile.w && c.h == p->tile.h;
        };
        if (std::any_of(covering.begin(), covering.end(), same)) p->hidden = true;
        else covering.push_back(p->tile);
    }

    DisplayList& list = *list_;
    for (const Plan& plan : plans) {
        const SpriteRenderer& sr = *plan.sprite;
        if (plan.hidden) continue;
        if (sr.sprite.kind == Sprite::Kind::Box) {
            list.Fill(plan.turn == 0 ? DisplayList::Snap(plan.box) : plan.tile, ToSdl(sr.color), plan.turn);
            continue;
        }
        // Asked for only when the tile is visible, so covered tiles cause no texture to be made.
        list.Copy(faces_->Get(sr.sprite, plan.tile.w, plan.tile.h, frame_), plan.tile, plan.turn);
    }
}

// Within one object the order is panel, slider, button, label, so a label shows on top of a panel
// on the same object.
void SdlBackend::DrawWidgets(const View& view) {
    DisplayList& list = *list_;
    for (const Drawn& p : widgets_) {
        const Transform& t = p.object->transform;
        if (const Panel* panel = p.panel)
            list.Fill(DisplayList::Snap(view.Box(t, panel->size)), ToSdl(panel->color));
        if (const Slider* slider = p.slider) {
            SDL_FRect box = view.Box(t, slider->size);
            list.Fill(DisplayList::Snap(box), SDL_Color{0, 0, 0, 115});
            float span = slider->maxValue - slider->minValue;
            // With a range of 0 to 200 a value of 50 fills 0.25 of the width. An empty or reversed
            // range gives 0, and the clamp below keeps values outside the range inside the box.
            float part = span > 0 ? (slider->value() - slider->minValue) / span : 0.0f;
            part = std::clamp(part, 0.0f, 1.0f);
            list.Fill(DisplayList::Snap(SDL_FRect{box.x, box.y, box.w * part, box.h}), ToSdl(slider->fill));
        }
        if (const Button* button = p.button) {
            SDL_FRect box = view.Box(t, button->size);
            Color body = button->color, caption{0.12f, 0.12f, 0.12f, 1};
            if (!button->interactable) {
                // Pulls every channel towards grey: 1 becomes 0.73 and 0 becomes 0.33. The rim is
                // derived afterwards, so it fades as well.
                body = {body.r * 0.4f + 0.33f, body.g * 0.4f + 0.33f, body.b * 0.4f + 0.33f, body.a * 0.75f};
                caption = {0.45f, 0.45f, 0.45f, 1};
            }
            Color rim{body.r * 0.6f, body.g * 0.6f, body.b * 0.6f, body.a};
            int bw = static_cast<int>(std::lround(box.w)), bh = static_cast<int>(std::lround(box.h));
            SDL_Rect dst{static_cast<int>(std::lround(box.x + box.w / 2 - bw / 2.0f)),
                         static_cast<int>(std::lround(box.y + box.h / 2 - bh / 2.0f)), bw, bh};
            list.Copy(buttons_->Get(bw, bh, ToSdl(body), ToSdl(rim), frame_), dst);
            // The caption's size follows the button's height: 60 pixels give 25.2, rounded to 25.
            DrawText(list, *text_, frame_, button->caption, box.x + box.w / 2, box.y + box.h / 2,
                     static_cast<int>(std::lround(0.42f * box.h)), caption, TextCache::Align::Center, true);
        }
        if (const Label* label = p.label) {
            SDL_FPoint c = view.ToLocal(t.position);
            // Only the vertical scale counts. A font size of 0.5 at scale 1 and 54 pixels per unit
            // gives 27 pixels.
            int pixels = static_cast<int>(std::lround(label->fontSize * std::fabs(t.localScale.y) * view.pixelsPerUnit));
            auto align = label->align == Label::Align::Left    ? TextCache::Align::Left
                         : label->align == Label::Align::Right ? TextCache::Align::Right
                                                               : TextCache::Align::Center;
            DrawText(list, *text_, frame_, label->text(), c.x, c.y, pixels, label->color, align, false);
        }
    }
}

void SdlBackend::DrawRays(const View& view) {
    double now = Now();
    // Needs both conditions, so a ray whose time ran out while nothing was drawn still appears in
    // one frame.
    std::erase_if(rays_, [now](const Ray& r) { return r.drawn && now > r.until; });
    const SDL_Color red{255, 0, 0, 255};
    for (Ray& ray : rays_) {
        ray.drawn = true;
        SDL_FPoint a = view.ToLocal(ray.origin);
        // A direction without x or y would be a line of no length on screen, so a cross 12 pixels
        // wide marks the origin instead.
        if (ray.direction.x == 0 && ray.direction.y == 0) {
            constexpr float arm = 6;
            list_->Line({a.x - arm, a.y - arm}, {a.x + arm, a.y + arm}, red);
            list_->Line({a.x - arm, a.y + arm}, {a.x + arm, a.y - arm}, red);
            continue;
        }
        // The direction's length is used as it is, so the line ends exactly at origin plus
        // direction.
        SDL_FPoint b = view.ToLocal(ray.origin + ray.direction);
        list_->Line(a, b, red);
    }
}

void SdlBackend::Capture() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
    // Drawing may have left a smaller viewport set, and the read has to cover the whole output.
    SDL_RenderSetViewport(renderer_, nullptr);
    kept_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // Each pixel is one 32-bit value, hence a row pitch of four bytes times the width. A failed
    // read empties the copy, so that ReadPixels reports no frame rather than an outdated one.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA8888, kept_.data(), w * 4) != 0) {
        kept_.clear();
        keptWidth_ = keptHeight_ = 0;
        return;
    }
    keptWidth_ = w;
    keptHeight_ = h;
}

// Copies the kept frame out. When there is none, the arguments are left as they were.
bool SdlBackend::ReadPixels(std::vector<std::uint32_t>& rgba, int& width, int& height) const {
    if (kept_.empty()) return false;
    rgba = kept_;
    width = keptWidth_;
    height = keptHeight_;
    return true;
}

bool SdlBackend::SaveScreenshot(const std::string& path, std::string* error) const {
    if (kept_.empty()) {
        if (error) *error = "no frame kept: call KeepFrames(true) before drawing";
        return false;
    }
    // SDL only reads the pixels; the surface does not own or change them.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(kept_.data()), keptWidth_,
                                                        keptHeight_, 32, keptWidth_ * 4, SDL_PIXELFORMAT_RGBA8888);
    if (!s) {
        if (error) *error = SDL_GetError();
        return false;
    }
    bool ok = SDL_SaveBMP(s, path.c_str()) == 0;
    // The error is fetched before the surface is freed, so that later SDL calls cannot replace it.
    if (!ok && error) *error = SDL_GetError();
    SDL_FreeSurface(s);
    return ok;
}
