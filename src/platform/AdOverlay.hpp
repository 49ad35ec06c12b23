#pragma once

// Where the local advertising SDK puts a full-screen interstitial: the window draws it above the
// running game and keeps the player's touches from reaching the table while it is up.
class AdOverlay {
public:
    virtual ~AdOverlay() = default;
    virtual void Open() = 0;
    virtual void Close() = 0;
    // False again once the player has closed it.
    virtual bool isOpen() const = 0;
    // Taps on the ad itself, not on its close button, since the last call.
    virtual int TakeClicks() = 0;
};
