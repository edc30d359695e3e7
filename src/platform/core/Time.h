#pragma once
// The engine's clock as behaviours read it. During a fixed step, deltaTime()
// is the fixed step, as game code expects.
#include <cstdint>

namespace curbside {

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static double time();          ///< scaled seconds since the engine started
    static double unscaledTime();  ///< real seconds since the engine started
    static float timeScale();
    static void setTimeScale(float scale);
    static int64_t frameCount();
    static bool inFixedStep();
};

}  // namespace curbside
