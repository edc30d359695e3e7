/*
 * Gives each world axis one bit for position and one for rotation, so that any mix fits in a
 * single uint32_t and is tested with &.
 */
#pragma once
// Freeze flags of a rigid body, combined with |. Axes are world axes.
#include <cstdint>

namespace curbside {

struct RigidbodyConstraints {
    static constexpr uint32_t None = 0;
    static constexpr uint32_t FreezePositionX = 1u << 1;
    static constexpr uint32_t FreezePositionY = 1u << 2;
    static constexpr uint32_t FreezePositionZ = 1u << 3;
    static constexpr uint32_t FreezeRotationX = 1u << 4;
    static constexpr uint32_t FreezeRotationY = 1u << 5;
    static constexpr uint32_t FreezeRotationZ = 1u << 6;
    // 2 | 4 | 8 = 14.
    static constexpr uint32_t FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
    // 16 | 32 | 64 = 112.
    static constexpr uint32_t FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
    // 14 | 112 = 126, all six axis bits.
    static constexpr uint32_t FreezeAll = FreezePosition | FreezeRotation;
};

}  // namespace curbside
