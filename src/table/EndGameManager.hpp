#pragma once
#include <array>
#include <string>
#include "platform/Component.hpp"

class GameObject;

// One row of the scoreboard.
class ScoreboardSortingInformation {
public:
    ScoreboardSortingInformation(std::string playerName, float score) : PlayerName(std::move(playerName)), Score(score) {}
    std::string PlayerName;
    float Score;
};

// Ranks the four seats by their totals, lowest first.
class EndGameManager final : public Component {
public:
    std::array<GameObject*, 4> texts{};
    void OnStart() override;
};
