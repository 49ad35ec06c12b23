#pragma once
#include <vector>
#include "platform/Component.hpp"

class GameObject;
class OpenManager;
class Player;

// The lay-off panel: a seat button shows two sub-buttons at the ends of each of that seat's melds,
// and a sub-button lays one held tile off at its end. All of it is driven by button presses.
class IsleButton final : public Component {
public:
    // Sub-button indices: right sub-button j passes j, left sub-button j passes kSubButtons + j.
    static constexpr int kSubButtons = 7;

    int IsleLevel = 0;                          // the seat whose melds the sub-buttons serve
    std::vector<GameObject*> subIsleButtonsRight; // entry j: after meld j's last tile
    std::vector<GameObject*> subIsleButtonsLeft;  // entry j: before meld j's first tile
    GameObject* warningPanels = nullptr;        // shown when the human has not opened
    Player* player = nullptr;
    OpenManager* openManager = nullptr;

    void OnStart() override;

    void ClickedParenIsleButton(int i);
    void ClickedSubIsleButton(int subIsleLevel);
    void ClickedCloseButton();
    void CloseWarningPanel();

private:
    void HideSubButtons();
};
