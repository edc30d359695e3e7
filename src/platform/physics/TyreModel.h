#pragma once
// The limits of the cars' tyre model (TyreModel.cpp). Each step the grip of
// all the wheels of one body on the ground is solved together: drive first,
// then brake and side grip in a few passes over the wheels, every wheel's push
// held within what its tyre can take, its load times its frictionSlip, shared
// between braking and cornering.

namespace curbside {

/// The most wheels of one body that get grip in a step, counted among those on
/// the ground in the order they joined the body. Wheels past it still carry the
/// body on their springs and turn with the ground, but give no grip; the first
/// time that happens to a car the log says so (once per car build).
inline constexpr int kMaxGripWheels = 16;

/// Passes of the grip solve over a car's wheels each step. A pass lets every
/// wheel answer the impulses the others gave before it, so the wheels share a
/// slide instead of each cancelling all of it and overshooting; what is still
/// unsettled after the last pass is carried into the next step.
inline constexpr int kGripSweeps = 6;

}  // namespace curbside
