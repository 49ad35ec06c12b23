#pragma once
#include <charconv>
#include <cmath>
#include <string>

// A float as plain decimal text: a whole number with all its digits (100000, -100, 16777216),
// any other value as its shortest text without an exponent (112.5, 0.5).
inline std::string FloatText(float value) {
    char buffer[64];
    const bool whole = std::isfinite(value) && std::trunc(value) == value;
    auto [end, ec] = whole ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0)
                           : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    std::string text(buffer, end);
    return text == "-0" ? "0" : text;
}
