#pragma once
// The districts round the town's loop, each with its own streets, colours and
// landmark (Districts.h names them):
// - the Old Centre (the west block) keeps its shops and gains a clock tower;
// - Harbour Yards: south of the bus street, a lane down from the loop's
//   south-east corner and a road east along the quay past a lay-by where
//   cars park along the kerb, through a gate into a walled container yard
//   with slots between the stacks, a gantry crane and the water beyond;
// - Northside Homes: a close running north from the loop's north-west corner,
//   houses with drives and hedges either side, a turning square at its end;
// - Parkside Decks: a multi-storey car park beside the south car park.
// Every new street and drive is a drivable surface, so traffic's mesh and the
// autopilot's map take them in; the walls, stacks and houses are solid.
#include "platform/math/Math.h"

namespace curbside::content {

/// The harbour road's centre line (z) and its kerbside lay-by: its middle
/// (x) and its offset from the road's centre line (z), on the south side (m).
inline constexpr float kHarbourZ = -90.0f;
inline constexpr float kLayByX = 82.0f;
inline constexpr float kLayByZ = -6.7f;
/// Where the yard's gate stands, on its west wall (x), and its half opening (z).
inline constexpr float kYardGateX = 102.0f;
inline constexpr float kYardGateHalf = 4.0f;

/// Builds all of the above (called by buildTown).
void buildDistricts();

}  // namespace curbside::content
