#pragma once
#include <string>
#include "platform/Component.hpp"

// The identity of one piece.
class PieceHandler final : public CopyableComponent<PieceHandler> {
public:
    bool isOkey = false;
    bool isFakeOkey = false;
    int number = 0;
    std::string color;
};
