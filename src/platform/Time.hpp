#pragma once

// Game time, read by components. The backend's clock drives it once per frame.
class Time {
public:
    static float deltaTime();
    static float fixedDeltaTime();
    static float time();                 // scaled seconds since the run began
    static float timeSinceLevelLoad();   // scaled seconds since the current scene loaded
    static double realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale);
};
