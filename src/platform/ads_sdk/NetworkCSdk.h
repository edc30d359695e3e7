#pragma once
// Stand-in for network C's SDK: a listener, initialise with the game's id and
// test mode, then the SDK prepares every placement by itself and says when
// each is ready; after a showing it prepares that placement again. Is-ready
// is its own answer at the moment of asking; show plays the video full screen
// and reports its start and its finish (failed, skipped or finished).
// Listeners are called on the main thread, during the frame loop.
#include <string>

namespace curbside::network_c {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

class Listener {
public:
    virtual ~Listener() = default;
    virtual void OnAdsReady(const std::string& placementId) = 0;
    virtual void OnAdsDidError(const std::string& message) = 0;
    virtual void OnAdsDidStart(const std::string& placementId) = 0;
    virtual void OnAdsDidFinish(const std::string& placementId, ShowResult result) = 0;
};

/// A listener must be removed before it goes away.
void addListener(Listener* l);
void removeListener(Listener* l);
/// Starts preparing the placements configured for this game.
void initialize(const std::string& gameId, bool testMode);
bool isInitialized();
bool isReady(const std::string& placementId);
void show(const std::string& placementId);

}  // namespace curbside::network_c
