/*
 * Records a frame's drawing as commands and replays them on an SDL renderer. The recording methods
 * append in call order, so later commands paint over earlier ones, and Render leaves the list
 * unchanged. Snap and Turn round positions and angles first, so movement too small to change the
 * rounded values yields equal commands.
 */
#include "platform/sdl/DisplayList.hpp"
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;

bool Same(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
bool Same(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool Same(const SDL_FPoint& a, const SDL_FPoint& b) { return a.x == b.x && a.y == b.y; }

// Blending only where it shows: an opaque fill is a plain copy, much cheaper in software.
void SetDrawColor(SDL_Renderer* r, SDL_Color c) {
    SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
}

double Degrees(int turn) { return turn / 10.0; }
}  // namespace

bool DisplayList::Command::operator==(const Command& o) const {
    if (kind != o.kind) return false;
    // Compares the fields that Render uses for this kind. A newly drawn field has to be added here
    // too, or lists that differ only in it would count as equal.
    switch (kind) {
        case Kind::Viewport: return Same(rect, o.rect);
        case Kind::Clear: return Same(color, o.color);
        case Kind::Fill: return Same(rect, o.rect) && Same(color, o.color) && turn == o.turn;
        case Kind::Copy: return texture == o.texture && Same(rect, o.rect) && turn == o.turn;
        case Kind::Line: return Same(from, o.from) && Same(to, o.to) && Same(color, o.color);
    }
    return false;
}

SDL_Rect DisplayList::Snap(const SDL_FRect& box) {
    long left = std::lround(box.x), top = std::lround(box.y);
    // Rounds the far edge rather than the width. A box at 0.4 with width 10.4 covers 0 to 11, and
    // a neighbour starting at 10.8 begins at 11; a width rounded alone would be 10 and leave a
    // gap.
    long right = std::lround(box.x + box.w), bottom = std::lround(box.y + box.h);
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
}

int DisplayList::Turn(float radians) {
    // SDL turns clockwise on a y-down screen, the world counter-clockwise on a y-up one.
    long tenths = std::lround(-static_cast<double>(radians) * 1800.0 / kPi) % 3600;
    // The remainder of a negative number is negative in C++, so it is lifted into range: a quarter
    // turn counter-clockwise gives -900, kept as 2700.
    return static_cast<int>(tenths < 0 ? tenths + 3600 : tenths);
}

void DisplayList::SetViewport(const SDL_Rect& rect) {
    Command c;
    c.kind = Command::Kind::Viewport;
    c.rect = rect;
    commands_.push_back(c);
}

void DisplayList::Clear(SDL_Color color) {
    Command c;
    c.kind = Command::Kind::Clear;
    c.color = color;
    commands_.push_back(c);
}

void DisplayList::Fill(const SDL_Rect& rect, SDL_Color color, int turn) {
    // Leaving out empty fills also keeps invisible changes from making two lists differ.
    if (rect.w <= 0 || rect.h <= 0) return;
    Command c;
    c.kind = Command::Kind::Fill;
    c.rect = rect;
    c.color = color;
    c.turn = turn;
    commands_.push_back(c);
}

void DisplayList::Copy(SDL_Texture* texture, const SDL_Rect& rect, int turn) {
    // Accepting null lets callers pass on a texture that a cache could not make.
    if (!texture || rect.w <= 0 || rect.h <= 0) return;
    Command c;
    c.kind = Command::Kind::Copy;
    c.texture = texture;
    c.rect = rect;
    c.turn = turn;
    commands_.push_back(c);
}

void DisplayList::Line(SDL_FPoint from, SDL_FPoint to, SDL_Color color) {
    Command c;
    c.kind = Command::Kind::Line;
    c.from = from;
    c.to = to;
    c.color = color;
    commands_.push_back(c);
}

void DisplayList::Render(SDL_Renderer* r) const {
    for (const Command& c : commands_) {
        switch (c.kind) {
            case Command::Kind::Viewport: SDL_RenderSetViewport(r, &c.rect); break;
            case Command::Kind::Clear:
                SetDrawColor(r, c.color);
                SDL_RenderClear(r);
                break;
            case Command::Kind::Fill: {
                SetDrawColor(r, c.color);
                if (c.turn == 0) {
                    SDL_RenderFillRect(r, &c.rect);
                    break;
                }
                // A plain SDL rectangle fill cannot turn, so the four corners are rotated about
                // the centre and drawn as two triangles.
                double a = Degrees(c.turn) * kPi / 180.0;
                float cs = static_cast<float>(std::cos(a)), sn = static_cast<float>(std::sin(a));
                float cx = static_cast<float>(c.rect.x) + static_cast<float>(c.rect.w) / 2;
                float cy = static_cast<float>(c.rect.y) + static_cast<float>(c.rect.h) / 2;
                float hw = static_cast<float>(c.rect.w) / 2, hh = static_cast<float>(c.rect.h) / 2;
                const float dx[4] = {-1, 1, 1, -1}, dy[4] = {-1, -1, 1, 1};
                SDL_Vertex v[4];
                for (int i = 0; i < 4; ++i) {
                    float lx = dx[i] * hw, ly = dy[i] * hh;
                    // With y down this rotation is clockwise. At 90 degrees cs is 0 and sn is 1,
                    // so an offset of (hw, 0), right of the centre, becomes (0, hw), below it.
                    v[i] = {{cx + lx * cs - ly * sn, cy + lx * sn + ly * cs}, c.color, {0, 0}};
                }
                // The corners run clockwise from the top left, and both triangles share the
                // diagonal from corner 0 to corner 2.
                const int indices[6] = {0, 1, 2, 0, 2, 3};
                SDL_RenderGeometry(r, nullptr, v, 4, indices, 6);
                break;
            }
            // SDL_RenderCopyEx also takes clockwise degrees, and its null centre means the middle
            // of the rectangle, so turned copies and fills line up.
            case Command::Kind::Copy:
                // An unturned copy at its texture's size: crisp, and the software renderer's fast path.
                if (c.turn == 0) SDL_RenderCopy(r, c.texture, nullptr, &c.rect);
                else SDL_RenderCopyEx(r, c.texture, nullptr, &c.rect, Degrees(c.turn), nullptr, SDL_FLIP_NONE);
                break;
            case Command::Kind::Line:
                SetDrawColor(r, c.color);
                SDL_RenderDrawLineF(r, c.from.x, c.from.y, c.to.x, c.to.y);
                break;
        }
    }
}
