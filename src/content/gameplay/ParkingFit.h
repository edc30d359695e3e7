#pragma once
// How precisely a car must stand in a bay for the park gauge to fill.
//
// The zone's two boxes count any overlap, so a box as big as the bay would
// take a car half in the next bay. Instead every player vehicle carries one
// small probe at the middle of each bumper (the only parts of it tagged
// "Player" that the boxes can see: the probes and the boxes have layers of
// their own), and the boxes are drawn round the places those bumper middles
// may be: the nose short of the back line, the tail past the ends of the side
// lines, both within kParkSlack of the bay's centre line. A car that meets
// that has its whole body inside the lines, with about 0.4 m to spare either
// side and 9 to 12 degrees of skew, depending on its length.
#include "platform/math/Math.h"

namespace curbside {
class GameObject;
}  // namespace curbside

namespace curbside::content {

inline constexpr int kParkZoneLayer = 8;   ///< the zones' trigger boxes
inline constexpr int kParkProbeLayer = 9;  ///< the vehicles' bumper probes

inline constexpr float kProbeSize = 0.2f;      ///< edge of a bumper probe's cube (m)
inline constexpr float kProbeInset = 0.1f;     ///< probe centre behind the bumper's face (m)
inline constexpr float kProbeHeight = 0.6f;    ///< probe centre above the car's origin (m)
inline constexpr float kParkSlack = 0.4f;      ///< how far a bumper's middle may stray from the centre line (m)
inline constexpr float kWidestVehicle = 2.0f;  ///< the garage's widest car; narrower bays leave it less slack (m)
inline constexpr float kBumperWindow = 1.3f;   ///< the stretch along the bay a bumper may stop in (m)
inline constexpr float kBayLineWidth = 0.14f;  ///< painted lines (m)

inline constexpr const char* kProbeFrontName = "ParkProbeFront";
inline constexpr const char* kProbeRearName = "ParkProbeRear";

/// A box in the bay's own frame: x to the parked car's right, z ahead of it.
struct BayBox {
    Vec3 center;
    Vec3 size;
};

/// The sideways slack a bay `bayWidth` wide leaves: kParkSlack, or less
/// where the widest car would otherwise touch a line.
float parkSlack(float bayWidth);
/// Box 1 ("Pick_Drop_1"), where the nose's probe must be; it ends at the back line.
BayBox frontZoneBox(float bayWidth, float bayLength);
/// Box 2 ("Pick_Drop_2"), where the tail's probe must be; it starts at the open end.
BayBox rearZoneBox(float bayWidth, float bayLength);

/// Zone boxes see only bumper probes, and bumper probes only zone boxes: the
/// hull, the bands, traffic and pedestrians neither fill a gauge nor empty it.
/// Call once the physics world exists (it is kept for the engine's life).
void separateParkingLayers();

/// Adds the two bumper probes to a player vehicle `length` metres long.
void addBumperProbes(GameObject* vehicle, float length);

/// How well a car stands in a zone, for the read-out.
struct ParkFit {
    int percent = 0;      ///< 100 dead centre and square; 75 at the edge of what still counts
    bool inside = false;  ///< both bumpers inside their boxes: the gauge fills
    enum class Hint { None, Left, Right, Forward, Back, Straighten } hint = Hint::None;
};

/// The fit of the car whose bumper probes are `front` and `rear` (world
/// positions) in the bay centred at `bayCentre`, turned by `bayRotation`. A
/// car backed into the bay counts as well as one driven in nose first.
ParkFit parkFit(Vec3 bayCentre, Quat bayRotation, Vec3 front, Vec3 rear, float bayWidth, float bayLength);

}  // namespace curbside::content
