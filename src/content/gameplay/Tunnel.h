#pragma once
// The covered street: the middle street runs under a lit concrete roof
// between the two shops, with a portal at each end. A volume along its
// inside carries Tunnel_camera, so driving in switches the driving view;
// only the player's own car does that, traffic passes through unnoticed.
#include "platform/math/Math.h"

namespace curbside::content {

/// Where the covered stretch is: the middle street from z = -kTunnelHalfLength to +kTunnelHalfLength.
inline constexpr float kTunnelHalfLength = 9.0f;  ///< m
inline constexpr float kTunnelHalfWidth = 7.4f;   ///< m, road and pavements
inline constexpr float kTunnelClearance = 5.5f;   ///< m, road to ceiling

/// The covered street's middle, at road level.
inline constexpr Vec3 kTunnelCentre{0, 0, 0};

/// Builds the tunnel's walls, roof, portals, lamps and its camera volume ("TunnelVolume").
void buildTunnel();

}  // namespace curbside::content
