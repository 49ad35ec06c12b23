#pragma once
#include <SDL.h>
#include <SDL_ttf.h>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

// Rendered text textures, keyed by what changes their pixels; entries not used for a while go.
class TextCache {
public:
    enum class Align { Left, Center, Right };
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
    };

    TextCache(SDL_Renderer* renderer, const std::string& regularPath, const std::string& boldPath);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    bool hasFonts() const { return regular_ && bold_; }
    // The font at a pixel size, or null without fonts. The size stays until the next call.
    TTF_Font* Font(bool bold, int pixelSize);
    // Null for empty text, a size below one pixel or a failed render.
    const Entry* Get(const std::string& text, int pixelSize, SDL_Color color, bool bold, Align align,
                     std::uint64_t frame);
    void DropUnused(std::uint64_t frame, std::uint64_t maxAge);
    std::size_t size() const { return entries_.size(); }

private:
    using Key = std::tuple<std::string, int, std::uint32_t, bool, Align>;
    SDL_Renderer* renderer_;
    TTF_Font* regular_ = nullptr;
    TTF_Font* bold_ = nullptr;
    int regularSize_ = 0, boldSize_ = 0;
    std::map<Key, Entry> entries_;
};
