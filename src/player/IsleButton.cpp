/*
 * Places and handles the buttons for adding a tile to a meld on the table. A seat press stores the
 * seat in IsleLevel and moves a pair of sub-buttons to the ends of each meld it can serve; a
 * sub-button press combines that stored seat with its own index and calls Player::Isle. Presses
 * rely on OnStart having found the player and the OpenManager.
 */
#include "player/IsleButton.hpp"
#include <algorithm>
#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "player/Player.hpp"
#include "table/OpenManager.hpp"

namespace {

// Per seat: the world direction beyond a meld's first tile, and the left and right sub-buttons'
// angles. They fit melds that run right, up, left and down for seats 0 to 3.
struct SeatLayout {
    Vector3 direction;
    float leftAngle;
    float rightAngle;
};
const SeatLayout kSeats[4] = {{{-1, 0, 0}, 0, 180}, {{0, -1, 0}, 90, -90}, {{1, 0, 0}, 180, 0}, {{0, 1, 0}, -90, 90}};

void Show(GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void IsleButton::OnStart() {
    auto& scene = Engine::Current().scene();
    if (GameObject* seat = scene.FindWithTag("Player")) player = seat->GetComponent<Player>();
    openManager = scene.FindByType<OpenManager>();
    CloseWarningPanel();
}

void IsleButton::ClickedParenIsleButton(int i) {
    if (!player->isOpened && !player->openedDouble) {
        Show(warningPanels, true);
        return;
    }
    if (i < 0 || i > 3) return;
    IsleLevel = i;
    // Clears the previous seat's buttons first, since that seat may have shown more of them than
    // this one will.
    HideSubButtons();
    const auto& melds = openManager->tileList[i];
    const SeatLayout& seat = kSeats[i];
    // A seat with more melds than sub-buttons shows those of its first melds only.
    const std::size_t served = std::min({melds.size(), subIsleButtonsRight.size(), subIsleButtonsLeft.size(),
                                         static_cast<std::size_t>(kSubButtons)});
    for (std::size_t j = 0; j < served && j < melds.size(); ++j) {
        const TileGroup& meld = melds[j];
        // An empty meld has no end tiles to measure from. Skipping it keeps j equal to the meld's
        // index, which the button passes on.
        if (meld.empty()) continue;
        GameObject* right = subIsleButtonsRight[j];
        GameObject* left = subIsleButtonsLeft[j];
        if (!right || !left) continue;
        right->SetActive(true);
        left->SetActive(true);
        right->transform.SetEulerAngles(0, 0, seat.rightAngle);
        left->transform.SetEulerAngles(0, 0, seat.leftAngle);
        const float s = openManager->sidePositionOffset * openManager->scaleMultiplier;
        // For seat 0 the direction is -x: with s = 0.5, a meld from x = 2 to x = 4 gets its left
        // button at 1.5 and its right one at 4.5.
        left->transform.position = meld.front()->Obj->transform.position + seat.direction * s;
        right->transform.position = meld.back()->Obj->transform.position - seat.direction * s;
    }
}

void IsleButton::ClickedSubIsleButton(int subIsleLevel) {
    // With 7 buttons a side, 9 means the left end of meld 2 and 3 the right end of meld 3.
    if (subIsleLevel >= kSubButtons) player->Isle(IsleLevel, subIsleLevel - kSubButtons, true);
    else player->Isle(IsleLevel, subIsleLevel, false);
    HideSubButtons();
}

void IsleButton::ClickedCloseButton() { HideSubButtons(); }

void IsleButton::CloseWarningPanel() { Show(warningPanels, false); }

void IsleButton::HideSubButtons() {
    for (GameObject* b : subIsleButtonsRight) Show(b, false);
    for (GameObject* b : subIsleButtonsLeft) Show(b, false);
}
