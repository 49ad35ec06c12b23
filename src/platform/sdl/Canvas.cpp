/*
 * Paints anti-aliased shapes into a buffer of float pixels and turns it into an SDL texture. The
 * shapes give Fill a coverage function, mostly built from a signed distance that is negative
 * inside, and Over blends each covered pixel onto what is already there. Shapes therefore have to
 * be painted back to front, with ToTexture called last.
 */
#include "platform/sdl/Canvas.hpp"
#include <algorithm>
#include <cmath>

namespace {
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Coverage of a pixel whose centre lies at signed distance d outside an edge.
float Cover(float d) { return Clamp01(0.5f - d); }

// Even-odd test: each edge crossed by a ray running right from the point flips the answer. An
// empty polygon contains nothing.
bool Inside(const std::vector<Canvas::Point>& poly, float x, float y) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Canvas::Point &a = poly[i], &b = poly[j];
        // The first test passes only edges with ends on different sides of y, so a horizontal edge
        // never reaches the division.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}
}  // namespace

Canvas::Canvas(int width, int height)
    : w_(width), h_(height), px_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

// Callers keep x and y on the canvas: Fill by its loop bounds, TextInk by its own test.
void Canvas::Over(int x, int y, SDL_Color c, float coverage) {
    Px& d = px_[static_cast<std::size_t>(y) * w_ + x];
    float a = coverage * (c.a / 255.0f);
    float outA = a + d.a * (1 - a);
    // Both layers are fully transparent here, and going on would divide by zero.
    if (outA <= 0) return;
    float keep = d.a * (1 - a);
    // Colours are weighted by alpha, then divided by outA to stay straight. Half-covered white
    // over opaque black gives alpha 1 and grey 0.5.
    d = {(c.r / 255.0f * a + d.r * keep) / outA, (c.g / 255.0f * a + d.g * keep) / outA,
         (c.b / 255.0f * a + d.b * keep) / outA, outA};
}

float Canvas::RoundRectDistance(float x, float y, float inset, float radius) const {
    // The radius shrinks with the inset, so inner and outer corners share their centres and a rim
    // keeps its width around them.
    float hx = w_ / 2.0f - inset, hy = h_ / 2.0f - inset, r = std::max(radius - inset, 0.0f);
    // The fabs folds all four corners into one. On a 100x40 canvas with inset 0 and radius 10, the
    // centre gives qx -40 and qy -10, so the distance is -20; the middle of the right side gives
    // 10 and -10, so it is 0.
    float qx = std::fabs(x - w_ / 2.0f) - (hx - r), qy = std::fabs(y - h_ / 2.0f) - (hy - r);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

void Canvas::RoundRect(SDL_Color c, float inset, float radius) {
    Fill(c, [&](float x, float y) { return Cover(RoundRectDistance(x, y, inset, radius)); });
}

void Canvas::RoundRectLine(SDL_Color c, float inset, float radius, float thickness) {
    // The fabs measures from the outline itself, so a thickness of 4 reaches 2 pixels to either
    // side of it.
    Fill(c, [&](float x, float y) { return Cover(std::fabs(RoundRectDistance(x, y, inset, radius)) - thickness / 2); });
}

void Canvas::Disc(SDL_Color c, float cx, float cy, float radius) {
    Fill(c, [&](float x, float y) { return Cover(std::hypot(x - cx, y - cy) - radius); });
}

void Canvas::Ring(SDL_Color c, float cx, float cy, float radius, float thickness) {
    Fill(c, [&](float x, float y) { return Cover(std::fabs(std::hypot(x - cx, y - cy) - radius) - thickness / 2); });
}

void Canvas::Polygon(SDL_Color c, const std::vector<Point>& poly) {
    // 4x4 samples a pixel: polygons are few and small, and only painted once.
    Fill(c, [&](float x, float y) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
            for (int sx = 0; sx < 4; ++sx) hits += Inside(poly, x - 0.5f + (sx + 0.5f) / 4, y - 0.5f + (sy + 0.5f) / 4);
        return static_cast<float>(hits) / 16.0f;
    });
}

std::vector<Canvas::Point> Canvas::Star(float cx, float cy, float outer) {
    std::vector<Point> p;
    for (int i = 0; i < 10; ++i) {
        float radius = i % 2 == 0 ? outer : outer * 0.42f;
        // Starts a quarter turn back, which points up on a y-down canvas, and goes on in steps of
        // 36 degrees.
        float angle = -1.5707963f + static_cast<float>(i) * 0.6283185f;
        p.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    return p;
}

void Canvas::TextInk(SDL_Surface* text, SDL_Color c, float cx, float cy) {
    // Converting to a known layout puts alpha in the top byte, where alphaAt reads it.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(text, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!s) return;
    SDL_LockSurface(s);
    auto alphaAt = [s](int x, int y) {
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        return static_cast<float>(row[x] >> 24) / 255.0f;
    };
    // Centre the ink, not the text box: digits sit well above a box's middle.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (alphaAt(x, y) > 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    // x1 is still -1 when no pixel has ink, so blank text paints nothing.
    if (x1 >= 0) {
        // The + 1 counts the last column's full width: ink in columns 3 to 6 has its middle at 5,
        // so a cx of 20 shifts it by 15.
        int ox = static_cast<int>(std::lround(cx - static_cast<float>(x0 + x1 + 1) / 2.0f));
        int oy = static_cast<int>(std::lround(cy - static_cast<float>(y0 + y1 + 1) / 2.0f));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                int tx = x + ox, ty = y + oy;
                float a = alphaAt(x, y);
                if (a > 0 && tx >= 0 && ty >= 0 && tx < w_ && ty < h_) Over(tx, ty, c, a);
            }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
}

SDL_Texture* Canvas::ToTexture(SDL_Renderer* renderer) const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    auto byte = [](float v) { return static_cast<Uint32>(std::lround(Clamp01(v) * 255)); };
    for (int y = 0; y < h_; ++y) {
        // Rows are stepped by pitch, in bytes, as SDL may pad them.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w_; ++x) {
            const Px& p = px_[static_cast<std::size_t>(y) * w_ + x];
            row[x] = byte(p.a) << 24 | byte(p.r) << 16 | byte(p.g) << 8 | byte(p.b);
        }
    }
    SDL_UnlockSurface(s);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, s);
    SDL_FreeSurface(s);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}
