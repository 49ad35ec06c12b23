#include "platform/sdl/SdlAdOverlay.hpp"
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <utility>
#include "platform/sdl/ButtonFaceCache.hpp"
#include "platform/sdl/TextCache.hpp"

namespace {
const SDL_Color kBackdrop{18, 20, 26, 255};
const SDL_Color kAdPaper{236, 232, 220, 255};
const SDL_Color kAdInk{40, 40, 48, 255};
const SDL_Color kCloseBody{196, 64, 52, 255};
const SDL_Color kCloseRim{118, 38, 31, 255};
const SDL_Color kCloseInk{255, 255, 255, 255};

bool Inside(const SDL_Rect& r, float x, float y) {
    return x >= static_cast<float>(r.x) && x < static_cast<float>(r.x + r.w) && y >= static_cast<float>(r.y) &&
           y < static_cast<float>(r.y + r.h);
}

void Fill(SDL_Renderer* r, const SDL_Rect& box, SDL_Color c) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(r, &box);
}

void Write(SDL_Renderer* r, TextCache& cache, std::uint64_t frame, const char* text, const SDL_Rect& box, int pixels,
           SDL_Color color, bool bold) {
    const TextCache::Entry* e = cache.Get(text, pixels, color, bold, TextCache::Align::Center, frame);
    if (!e) return;
    SDL_Rect dst{box.x + (box.w - e->width) / 2, box.y + (box.h - e->height) / 2, e->width, e->height};
    SDL_RenderCopy(r, e->texture, nullptr, &dst);
}
}  // namespace

void SdlAdOverlay::Open() {
    open_ = true;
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
    int h = std::max(24, static_cast<int>(std::lround(ad.h * 0.14)));
    int w = std::min(ad.w / 2, h * 3);
    int margin = std::max(4, static_cast<int>(std::lround(ad.h * 0.05)));
    return {ad.x + ad.w - margin - w, ad.y + margin, w, h};
}

void SdlAdOverlay::PointerDown(float x, float y, int width, int height) {
    if (!open_) return;
    pressedClose_ = Inside(CloseRect(width, height), x, y);
    pressedAd_ = !pressedClose_ && Inside(AdRect(width, height), x, y);
}

void SdlAdOverlay::PointerUp(float x, float y, int width, int height) {
    bool onClose = Inside(CloseRect(width, height), x, y);
    if (open_ && pressedClose_ && onClose) open_ = false;
    else if (open_ && pressedAd_ && !onClose && Inside(AdRect(width, height), x, y)) ++clicks_;
    CancelPress();
}

void SdlAdOverlay::Draw(SDL_Renderer* renderer, TextCache& text, ButtonFaceCache& buttons, std::uint64_t frame,
                        int width, int height) {
    if (!open_ || width <= 0 || height <= 0) return;
    SDL_RenderSetViewport(renderer, nullptr);
    Fill(renderer, SDL_Rect{0, 0, width, height}, kBackdrop);
    SDL_Rect ad = AdRect(width, height);
    Fill(renderer, ad, kAdPaper);
    Write(renderer, text, frame, "Reklam", ad, static_cast<int>(std::lround(ad.h * 0.16)), kAdInk, true);
    SDL_Rect close = CloseRect(width, height);
    if (SDL_Texture* face = buttons.Get(close.w, close.h, kCloseBody, kCloseRim, frame))
        SDL_RenderCopy(renderer, face, nullptr, &close);
    Write(renderer, text, frame, "Kapat", close, static_cast<int>(std::lround(close.h * 0.5)), kCloseInk, true);
}
