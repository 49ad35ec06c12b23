#pragma once
#include <string>
#include <vector>
#include "platform/Component.hpp"

// The match object: survives scene loads and carries the totals, the hand counter and the names.
class DontDestroy final : public Component {
public:
    std::vector<float> playerScores;
    int gameCount = 0;
    std::vector<std::string> allNamesFix;
    std::vector<std::string> allNames;
    std::vector<std::string> selectedNames;
    static DontDestroy* instance;

    void OnCreate() override;
    ~DontDestroy() override;
};
