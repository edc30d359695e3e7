// A level file: whatever it holds, the loader gives a level or one message
// that names the file, and a level it gives is one the town can place.
#include <cmath>
#include <cstdlib>

#include "FuzzSupport.h"
#include "content/gameplay/LevelData.h"

namespace {

// Aborts by itself instead of using assert, so the checks still count in a build with NDEBUG.
void check(bool ok) {
    if (!ok) std::abort();
}

// Height goes unchecked; x and z may each be exactly 200 or -200, while NaN and infinity fail.
bool placeable(curbside::Vec3 p) {
    return std::isfinite(p.x) && std::isfinite(p.z) && std::fabs(p.x) <= 200 && std::fabs(p.z) <= 200;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace curbside::content;
    curbside::fuzz::quietLog();
    const std::string text = curbside::fuzz::text(data, size);
    const LevelLoad l = parseLevel(text, "seed.json");
    // Passes when exactly one side is filled: a level beside an error, or neither of them, aborts.
    check(l.level.has_value() != !l.error.empty());
    if (l.level) {
        const LevelSpec& s = *l.level;
        check(s.number >= 1 && s.number <= curbside::kLevelCount);
        check(placeable(s.start.position));
        for (const BaySpec* b : {&s.pickup, &s.dropoff}) {
            check(b->lot >= -1 && b->lot <= 5 && b->bay >= 0 && b->bay <= 4);
            check(placeable(b->spot.position) && b->spot.heading >= 0 && b->spot.heading <= 360);
        }
        check(s.trafficCars >= 0 && s.trafficCars <= 16 && !s.trafficKinds.empty());
        for (int k : s.trafficKinds) check(k >= 0 && k <= 4);
        for (const CoinLine& c : s.coins) check(c.count >= 1 && c.count <= 24 && placeable(c.from) && placeable(c.to));
        for (const PropSpec& p : s.props) check(placeable(p.spot.position) && p.colour >= 0 && p.colour <= 7);
    } else {
        // rfind from position 0 can match at the very start alone, so this is a starts-with test.
        check(l.error.rfind("seed.json:", 0) == 0);
    }
    // The same bytes go to the limits parser too, whatever parseLevel made of them; an error here
    // is accepted with any wording.
    const LimitsLoad limits = parseLimits(text, "seed.json");
    if (limits.error.empty())
        for (float s : limits.seconds) check(s >= 10 && s <= 3600);
    return 0;
}
