/*
 * Fills the scoreboard once at start: it finds the match object, pairs each seat's name with its
 * total, sorts the rows and writes them to the labels in order.
 */
#include "table/EndGameManager.hpp"
#include <algorithm>
#include <vector>
#include "platform/Engine.hpp"
#include "platform/Label.hpp"
#include "platform/Log.hpp"
#include "table/DontDestroy.hpp"
#include "table/FloatText.hpp"

void EndGameManager::OnStart() {
    DontDestroy* match = Engine::Current().scene().FindByType<DontDestroy>();
    if (!match) Log::Error("DontDestroy object not found");
    else if (match->playerScores.size() != 4) Log::Error("Player scores not found");
    // Without a match object or four totals the rows cannot be built: the lines stay empty.
    if (!match || match->playerScores.size() < 4) return;

    std::vector<ScoreboardSortingInformation> rows;
    for (int seat = 1; seat <= 3; ++seat) {
        // Totals are indexed by seat, but selectedNames begins with seat 1, hence the shift by
        // one. A seat without a name gets an empty one.
        std::string name = seat - 1 < static_cast<int>(match->selectedNames.size()) ? match->selectedNames[seat - 1] : "";
        rows.emplace_back(name, match->playerScores[seat]);
    }
    rows.emplace_back("Senin Puanın", match->playerScores[0]);
    // The stable sort keeps tied rows in insertion order, so seats 1 to 3 come before seat 0,
    // which was added last.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.Score < b.Score; });

    for (int k = 0; k < 4; ++k) {
        Label* label = texts[k] ? texts[k]->GetComponent<Label>() : nullptr;
        if (!label) continue;
        label->SetText(rows[k].PlayerName + ": " + FloatText(rows[k].Score));
        label->color = Color::Red();
    }
    // Must follow the loop, which paints every label red, the first included.
    if (Label* first = texts[0] ? texts[0]->GetComponent<Label>() : nullptr) first->color = Color::Green();
}
