#pragma once
// The levels as data: one JSON file a level under assets/levels/ (level01.json
// to level10.json) and the time limits beside them (limits.json). A file says
// where the level is played (district, start), its two bays and what kind of
// parking each asks for, the autopilot's way through town, its traffic, its
// props, its variants (tunnel, finish gate, slider fuel bar) and its coin
// lines. The town builder makes the level from it; a file that cannot be read
// or built is refused with one message naming the file, the line and column,
// and the field at fault, and that level is shown as unavailable.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "game/GameFacts.h"
#include "platform/math/Math.h"

namespace curbside::content {

/// A place on the ground and the way it faces.
struct Spot {
    Vec3 position;
    float heading = 0;  ///< degrees, 0 faces +z
};

/// What a bay asks of the driver. In a car park a wide bay keeps both
/// neighbours free whatever the level's parked cars do; a kerb bay lies along
/// a street between parked cars, a drive in front of a house, a yard slot
/// between container stacks.
enum class BayKind { Wide, Bay, Kerb, Drive, Yard };

struct BaySpec {
    BayKind kind = BayKind::Bay;
    int lot = -1;  ///< car park (0..5) and bay (0..4) of the town's car parks, or -1 ...
    int bay = 0;
    Spot spot;  ///< ... with `lot` -1, the bay's own place
};

struct PropSpec {
    std::string type;  ///< "cone", "barrier", "parked-car", "gate-post", "crate"
    Spot spot;
    int colour = 0;  ///< parked cars' paint (an index into the town's paints)
};

struct CoinLine {
    Vec3 from, to;
    int count = 2;
};

struct LevelSpec {
    int number = 0;
    std::string file;       ///< as it was read from, for messages
    std::string district;   ///< a district id of the town (Districts.h)
    std::string challenge;  ///< one line for the title card
    Spot start;
    BaySpec pickup, dropoff;
    /// The autopilot's way, in order: points it drives through on the way to
    /// the pick-up and then to the drop-off (empty: its own shortest way).
    std::vector<Vec3> routeToPickup, routeToDropoff;
    std::string trafficCircuit = "loop";  ///< "loop", "west" or "east"
    int trafficCars = 4;
    std::vector<int> trafficKinds{0, 1, 2, 3, 4};  ///< templates (0..3 cars, 4 the school bus)
    /// Two parked cars in every car park; from this level on (0: never) one
    /// of them stands right beside each zone that is not a wide bay.
    int parkedTightFrom = 4;
    std::vector<PropSpec> props;
    bool tunnelView = true;   ///< the covered street switches the driving view
    bool finishGate = false;  ///< the drop-off ends at a chequered gate
    bool sliderFuel = false;  ///< fuel shown as a slider bar
    std::vector<CoinLine> coins;
};

/// One file's result: the level, or why not.
struct LevelLoad {
    std::optional<LevelSpec> level;
    std::string error;  ///< "FILE:LINE:COLUMN: FIELD: what is wrong"
};

/// Reads a level from its text; `file` names it in messages. Never throws.
LevelLoad parseLevel(const std::string& text, const std::string& file);

/// The time limits (s) of levels 1..N, or why not.
struct LimitsLoad {
    std::array<float, kLevelCount> seconds{};
    std::string error;
};
LimitsLoad parseLimits(const std::string& text, const std::string& file);

/// Everything under assets/levels/, read once and kept.
struct LevelCatalogue {
    std::array<LevelLoad, kLevelCount> levels;
    LimitsLoad limits;
};
const LevelCatalogue& levelCatalogue();
/// Reads the folder again (for --check-levels and tests that change files).
void reloadLevelCatalogue();
/// Level `number` (1..N) can be played.
bool levelAvailable(int number);
const char* bayKindName(BayKind kind);
/// The first level whose file asks for the finish gate / the slider fuel bar (0: none).
int finishGateLevel();
int sliderFuelLevel();

/// "FILE:LINE:COLUMN" of the top-level field `field` in the file (of its
/// opening brace when the field is not there), for messages about the level.
std::string fieldPlace(const std::string& file, const std::string& field);

/// The file name of level `number`, e.g. "level03.json".
std::string levelFileName(int number);

}  // namespace curbside::content
