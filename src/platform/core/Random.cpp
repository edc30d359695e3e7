/*
 * Draws every number from one generator with a fixed starting seed, so a run that never calls
 * seed() repeats too. An extra draw anywhere shifts the results after it.
 */
#include "platform/core/Random.h"

#include <random>

namespace curbside {
namespace {
std::mt19937& gen() {
    static std::mt19937 g(12345u);
    return g;
}
}  // namespace

void Random::seed(uint32_t s) { gen().seed(s); }

int Random::range(int minInclusive, int maxExclusive) {
    // An empty range returns without a draw, leaving the sequence where it was.
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the minus one: range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(gen());
}

float Random::range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<float> d(0.0f, 1.0f);
    float t = d(gen());
    return minInclusive + (maxInclusive - minInclusive) * t;
}

float Random::value() { return range(0.0f, 1.0f); }

}  // namespace curbside
