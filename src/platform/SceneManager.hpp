#pragma once
#include <string>

class SceneManager {
public:
    // The load takes effect at the start of the next frame; the caller runs on to its end.
    static void LoadScene(const std::string& name);
    static const std::string& activeSceneName();
};
