#pragma once
#include <SDL.h>
#include <vector>

// A small straight-alpha RGBA painter with anti-aliased shapes, for textures made once and
// drawn many times. y grows downwards, like the texture.
class Canvas {
public:
    struct Point {
        float x, y;
    };

    Canvas(int width, int height);
    int width() const { return w_; }
    int height() const { return h_; }

    // Paints c over every pixel by the coverage (0 to 1) that the function gives its centre.
    template <class Coverage>
    void Fill(SDL_Color c, Coverage coverage) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                float a = coverage(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                if (a > 0) Over(x, y, c, a);
            }
    }
    // Shapes centred on the canvas, inset from its border.
    void RoundRect(SDL_Color c, float inset, float radius);
    void RoundRectLine(SDL_Color c, float inset, float radius, float thickness);
    void Disc(SDL_Color c, float cx, float cy, float radius);
    void Ring(SDL_Color c, float cx, float cy, float radius, float thickness);
    void Polygon(SDL_Color c, const std::vector<Point>& points);
    static std::vector<Point> Star(float cx, float cy, float outerRadius);
    // Paints the inked pixels of a rendered text in c, centred on (cx, cy).
    void TextInk(SDL_Surface* text, SDL_Color c, float cx, float cy);

    // Null if SDL fails.
    SDL_Texture* ToTexture(SDL_Renderer* renderer) const;

private:
    struct Px {
        float r = 0, g = 0, b = 0, a = 0;
    };
    void Over(int x, int y, SDL_Color c, float coverage);
    float RoundRectDistance(float x, float y, float inset, float radius) const;
    int w_, h_;
    std::vector<Px> px_;
};
