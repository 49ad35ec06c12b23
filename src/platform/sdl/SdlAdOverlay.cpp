/*
 * Covers the window with an ad panel and a close button, and counts clicks on the panel until
 * TakeClicks collects them. PointerDown notes which part was pressed, and PointerUp acts only when
 * the release lands on that same part. Drawing and hit tests share AdRect and CloseRect, so
 * callers must give both the same window size.
 */
#include "platform/sdl/SdlAdOverlay.hpp"
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <utility>
#include "platform/sdl/ButtonFaceCache.hpp"
#include "platform/sdl/DisplayList.hpp"
#include "platform/sdl/TextCache.hpp"

namespace {
const SDL_Color kBackdrop{18, 20, 26, 255};
const SDL_Color kAdPaper{236, 232, 220, 255};
const SDL_Color kAdInk{40, 40, 48, 255};
const SDL_Color kCloseBody{196, 64, 52, 255};
const SDL_Color kCloseRim{118, 38, 31, 255};
const SDL_Color kCloseInk{255, 255, 255, 255};

// The right and bottom edges are excluded, so the test matches the pixels that a fill covers.
bool Inside(const SDL_Rect& r, float x, float y) {
    return x >= static_cast<float>(r.x) && x < static_cast<float>(r.x + r.w) && y >= static_cast<float>(r.y) &&
           y < static_cast<float>(r.y + r.h);
}

void Write(DisplayList& list, TextCache& cache, std::uint64_t frame, const char* text, const SDL_Rect& box,
           int pixels, SDL_Color color, bool bold) {
    const TextCache::Entry* e = cache.Get(text, pixels, color, bold, TextCache::Align::Center, frame);
    if (!e) return;
    // Text larger than its box gives a negative offset and sticks out about evenly on both sides.
    SDL_Rect dst{box.x + (box.w - e->width) / 2, box.y + (box.h - e->height) / 2, e->width, e->height};
    list.Copy(e->texture, dst);
}
}  // namespace

void SdlAdOverlay::Open() {
    open_ = true;
    // Opening discards uncollected clicks; Close keeps them, so they can still be taken
    // afterwards.
    clicks_ = 0;
    CancelPress();
}

void SdlAdOverlay::Close() {
    open_ = false;
    CancelPress();
}

int SdlAdOverlay::TakeClicks() { return std::exchange(clicks_, 0); }

SDL_Rect SdlAdOverlay::AdRect(int width, int height) {
    int w = static_cast<int>(std::lround(width * 0.6)), h = static_cast<int>(std::lround(height * 0.6));
    return {(width - w) / 2, (height - h) / 2, w, h};
}

SDL_Rect SdlAdOverlay::CloseRect(int width, int height) {
    SDL_Rect ad = AdRect(width, height);
    // For a 1000x500 window the panel is 600x300 at (200, 100), which makes the button 126x42 with
    // a margin of 15, placed at (659, 115).
    int h = std::max(24, static_cast<int>(std::lround(ad.h * 0.14)));
    int w = std::min(ad.w / 2, h * 3);
    int margin = std::max(4, static_cast<int>(std::lround(ad.h * 0.05)));
    return {ad.x + ad.w - margin - w, ad.y + margin, w, h};
}

void SdlAdOverlay::PointerDown(float x, float y, int width, int height) {
    if (!open_) return;
    pressedClose_ = Inside(CloseRect(width, height), x, y);
    // The button lies on the panel, so it is tested first and a press on it never counts for the
    // ad.
    pressedAd_ = !pressedClose_ && Inside(AdRect(width, height), x, y);
}

void SdlAdOverlay::PointerUp(float x, float y, int width, int height) {
    bool onClose = Inside(CloseRect(width, height), x, y);
    if (open_ && pressedClose_ && onClose) open_ = false;
    else if (open_ && pressedAd_ && !onClose && Inside(AdRect(width, height), x, y)) ++clicks_;
    CancelPress();
}

void SdlAdOverlay::Draw(DisplayList& list, TextCache& text, ButtonFaceCache& buttons, std::uint64_t frame, int width,
                        int height) {
    if (!open_ || width <= 0 || height <= 0) return;
    list.SetViewport(SDL_Rect{0, 0, width, height});
    // The opaque backdrop hides what the list drew before, so the overlay has to be added after
    // the scene.
    list.Fill(SDL_Rect{0, 0, width, height}, kBackdrop);
    SDL_Rect ad = AdRect(width, height);
    list.Fill(ad, kAdPaper);
    Write(list, text, frame, "Reklam", ad, static_cast<int>(std::lround(ad.h * 0.16)), kAdInk, true);
    SDL_Rect close = CloseRect(width, height);
    list.Copy(buttons.Get(close.w, close.h, kCloseBody, kCloseRim, frame), close);
    Write(list, text, frame, "Kapat", close, static_cast<int>(std::lround(close.h * 0.5)), kCloseInk, true);
}
