/*
 * Sets up the single match object that outlives scene loads. The first one created draws up to
 * three names, zeroes four totals and registers itself as instance; a later one destroys its own
 * object and leaves that state alone.
 */
#include "table/DontDestroy.hpp"
#include "platform/Engine.hpp"
#include "platform/Random.hpp"

DontDestroy* DontDestroy::instance = nullptr;

void DontDestroy::OnCreate() {
    auto& scene = Engine::Current().scene();
    if (instance) {
        scene.Destroy(gameObject());
        return;
    }
    // Copied before the draws below erase from allNames, so that NewGameUI can refill the pool
    // from the full list.
    allNamesFix = allNames;
    for (int i = 0; i < 3 && !allNames.empty(); ++i) {
        int k = Random::Range(0, static_cast<int>(allNames.size()));
        selectedNames.push_back(allNames[k]);
        for (auto it = allNames.begin(); it != allNames.end(); ++it)
            if (*it == selectedNames[i]) { allNames.erase(it); break; }
    }
    gameCount = 1;
    instance = this;
    scene.DontDestroyOnLoad(gameObject());
    playerScores.assign(4, 0.0f);
}

DontDestroy::~DontDestroy() {
    // A run that ends (or a test's engine that goes) leaves no dangling survivor behind.
    if (instance == this) instance = nullptr;
}
