/*
 * Starts a new match on the surviving match object: it drops the stored seat key, draws new names,
 * clears the totals and loads the table scene. The match data must be reset before the load,
 * because the table's GameManager reads it in OnStart. Without a match object no scene is loaded.
 */
#include "table/NewGameUI.hpp"
#include "platform/Engine.hpp"
#include "platform/KeyValueStore.hpp"
#include "platform/Random.hpp"
#include "platform/SceneManager.hpp"
#include "table/DontDestroy.hpp"

void NewGameUI::NewGame() {
    Store::DeleteKey("currentPlayerIndex");
    Store::Save();
    DontDestroy* match = Engine::Current().scene().FindByType<DontDestroy>();
    if (!match) return;
    // Drawn names leave the pool, so it is refilled from the full list once nine or fewer remain;
    // names used in earlier matches can then come up again.
    if (match->allNames.size() <= 9) match->allNames = match->allNamesFix;
    match->selectedNames.resize(3);
    for (int i = 0; i < 3; ++i) {
        if (match->allNames.empty()) break;
        int k = Random::Range(0, static_cast<int>(match->allNames.size()));
        match->selectedNames[i] = match->allNames[k];
        auto& pool = match->allNames;
        for (auto it = pool.begin(); it != pool.end(); ++it)
            if (*it == match->selectedNames[i]) { pool.erase(it); break; }
    }
    for (float& score : match->playerScores) score = 0;
    match->gameCount = 1;
    SceneManager::LoadScene("SampleScene");
}

void NewGameUI::OnQuit() {
    Store::DeleteKey("currentPlayerIndex");
    Store::Save();
}
