#pragma once
// Keeps an advertisement off the screen while a level's end plays out: from
// the moment the level is complete (or has failed) until the passenger has
// walked off and the results (the completion, rating or failure panel) have
// been on screen for `panelSeconds`. An advertisement asked for meanwhile
// (the end-of-run one, in particular) waits at the ad service and goes up
// then, so it never cuts off the walk or hides the results before they are
// read. A hold never outlasts `longestHold` or the scene.
#include "platform/core/Component.h"

namespace curbside::content {

class ResultsAdHold : public Behaviour {
public:
    float panelSeconds = 1.0f;  ///< s (real) the results stay up before an advertisement may cover them
    float longestHold = 40.0f;  ///< s (real) from the level's end after which the hold goes whatever happens

    void lateUpdate() override;
    void onDisable() override;

    /// The hold is on now.
    bool holding() const { return holding_; }

private:
    void hold(bool on);
    bool holding_ = false;
    bool over_ = false;      // the hold has ended for this level run
    double endedFor_ = 0;    // s since the level ended
    double panelUpFor_ = 0;  // s a results panel has been on screen
};

}  // namespace curbside::content
