#pragma once
// One seedable source of uniform random numbers for the whole game, so a run
// with the same --seed repeats.
#include <cstdint>

namespace curbside {

class Random {
public:
    static void seed(uint32_t s);
    /// Uniform integer in [minInclusive, maxExclusive); min when the range is empty.
    static int range(int minInclusive, int maxExclusive);
    /// Uniform float in [minInclusive, maxInclusive].
    static float range(float minInclusive, float maxInclusive);
    /// Uniform float in [0, 1].
    static float value();
};

}  // namespace curbside
