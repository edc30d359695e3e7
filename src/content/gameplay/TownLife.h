#pragma once
// What moves in the town besides the cars: the park pond (a water volume
// over a pit that a car sinks into with a splash, failing the level; a
// railing on the road side and a little boat going round it), colour-cycling shop signs,
// people pacing the outer pavements of the west
// and east roads, and a balloon drifting round above the rooftops.
//
// All of it keeps off the roads the traffic drives and the car parks the
// levels use; nothing here but the railing and the water is in a car's way.

#include "platform/math/Math.h"

namespace curbside {
class Transform;
}  // namespace curbside

namespace curbside::content {

/// `count` coins spinning in a line from `from` to `to` (ground points; they
/// hang at wheel-arch height), named "Coin<n>" on from `n`, which is advanced.
/// A car driving through one collects it (CoinPickup). The levels lay them
/// out as their files say.
void buildCoinLine(Transform* parent, Vec3 from, Vec3 to, int count, int& n);

/// The grass ground of `size` metres square round the origin, open over the pond's pit.
void buildGround(float size);
/// Builds the pond and the town's moving decoration (shared by every level).
void buildTownLife();

}  // namespace curbside::content
