#pragma once
// The result worth chasing: one to three stars for a completed level, by the
// time left on the clock and the bumps on the way. It counts the player's
// car's collisions during the level (a sudden change of speed that neither
// the brakes nor a parking zone's drag make), works out the stars when the
// level is completed and keeps the best per level in the preference store
// ("LevelStars N"), beside the game's own progress keys. Each collision it
// counts is also the moment the crash is heard, louder the harder the hit.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Math.h"

namespace curbside {

class LevelStars : public Behaviour {
public:
    struct Result {
        int level = 0;       ///< 1 to 10; 0: none yet
        int stars = 0;       ///< 1 to 3
        int best = 0;        ///< the best kept for the level, this one included
        float timeLeft = 0;  ///< s
        int bumps = 0;
    };

    float bumpSpeedChange = 3.0f;  ///< m/s of speed lost or gained in one physics step that counts as a bump
    float bumpGap = 0.6f;          ///< s during which one crash counts once
    float loudCrash = 12.0f;       ///< m/s of speed change heard at full crash volume

    /// Crash volume for a change of speed of `change` m/s in one step: a
    /// quarter at the bump threshold, rising to 1 at `loudCrash`.
    float crashVolume(float change) const;

    /// Stars for a run: three with half the time or more left and no bump,
    /// two with a quarter or more and at most two bumps, else one.
    static int starsFor(float timeLeft, float limit, int bumps);
    /// Works out and keeps the stars of the level in "LevelLoad"; the completion panel shows `last()`.
    static Result record(float timeLeft, float limit);
    static const Result& last();
    /// Best stars kept for level `level` (0 when none).
    static int best(int level);
    /// Bumps counted in this level run so far.
    static int bumps();

    void start() override;
    void fixedUpdate() override;

private:
    Vec3 lastVelocity_{};
    bool haveLast_ = false;
    double lastBumpAt_ = -10;
};

}  // namespace curbside
