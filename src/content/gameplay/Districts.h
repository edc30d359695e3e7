#pragma once
// The town's districts: each part of town has its own name, its own wall
// colours and its own landmark, so a player knows at a glance where a level
// is played. Level files name the district they start in.
#include <array>
#include <string>

#include "platform/math/Math.h"

namespace curbside::content {

struct District {
    const char* id;              ///< as level files name it
    const char* name;            ///< as the title card shows it
    Vec3 min, max;               ///< the ground it covers (x, z; y ignored) ...
    Vec3 min2, max2;             ///< ... and a second piece of it (none when equal)
    std::array<Color, 4> walls;  ///< its buildings' colours
    Color ground;                ///< a tint of its pavements and verges
};

/// Every district, in no particular order.
const std::array<District, 4>& districts();
/// The district of `id`, or null.
const District* findDistrict(const std::string& id);
/// The district `p` lies in (the nearest one's when in none).
const District& districtAt(Vec3 p);

}  // namespace curbside::content
