#pragma once
#include <charconv>
#include <string>

// A float as its shortest decimal text: 1250, -100, 112.5.
inline std::string FloatText(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "0";
    std::string text(buffer, end);
    return text == "-0" ? "0" : text;
}
