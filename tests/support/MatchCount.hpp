#pragma once
#include <cstdlib>

// How many matches a long test plays: the number in the environment variable when it holds a
// positive one, so that a run can play more (or a slow build fewer), else the test's own count.
inline int MatchCountFromEnvironment(const char* variable, int fallback) {
    if (const char* text = std::getenv(variable)) {
        const int n = std::atoi(text);
        if (n > 0) return n;
    }
    return fallback;
}
