#pragma once
#include <cstdint>
#include "platform/AdOverlay.hpp"

struct SDL_Rect;
class ButtonFaceCache;
class DisplayList;
class TextCache;

// The interstitial in the window: an opaque full-screen panel over the game with the ad in the
// middle and a close button. Points are drawable pixels with the origin at the top left.
class SdlAdOverlay : public AdOverlay {
public:
    void Open() override;
    void Close() override;
    bool isOpen() const override { return open_; }
    int TakeClicks() override;

    // A press that begins while the ad is up belongs to the ad, wherever it goes.
    void PointerDown(float x, float y, int width, int height);
    // Closes the ad when the press began and ends on the close button; elsewhere on the ad it is a click.
    void PointerUp(float x, float y, int width, int height);
    void CancelPress() { pressedClose_ = pressedAd_ = false; }

    // Adds the overlay, when open, to what the frame draws.
    void Draw(DisplayList& list, TextCache& text, ButtonFaceCache& buttons, std::uint64_t frame, int width,
              int height);

    // Where the ad and its close button lie on a screen of this size.
    static SDL_Rect AdRect(int width, int height);
    static SDL_Rect CloseRect(int width, int height);

private:
    bool open_ = false;
    bool pressedClose_ = false, pressedAd_ = false;
    int clicks_ = 0;
};
