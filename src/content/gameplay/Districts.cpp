/*
 * Holds the table of districts and finds an entry by its id or by a point on the ground. A point
 * is matched by its distance to each district's one or two rectangles, so a place outside them all
 * still gets the nearest district.
 */
#include "content/gameplay/Districts.h"

#include <algorithm>
#include <cmath>

namespace curbside::content {

namespace {

// The town's loop roads run at x, z = ±45; the middle street at x = 0.
const std::array<District, 4> kDistricts{{
    {"old-centre",
     "Old Centre",
     {-90, 0, -45},
     {0, 0, 45},
     {},
     {},
     {Color::rgb8(214, 150, 110), Color::rgb8(232, 206, 160), Color::rgb8(186, 96, 80), Color::rgb8(240, 226, 196)},
     Color::rgb8(204, 190, 170)},
    {"harbour",
     "Harbour Yards",
     {0, 0, -45},
     {170, 0, 45},
     {52, 0, -140},
     {170, 0, -45},
     {Color::rgb8(120, 140, 156), Color::rgb8(70, 110, 150), Color::rgb8(168, 92, 60), Color::rgb8(150, 156, 160)},
     Color::rgb8(170, 172, 176)},
    {"residential",
     "Northside Homes",
     {-90, 0, 45},
     {90, 0, 140},
     {},
     {},
     {Color::rgb8(250, 236, 200), Color::rgb8(190, 220, 200), Color::rgb8(220, 200, 230), Color::rgb8(246, 214, 180)},
     Color::rgb8(196, 204, 180)},
    {"parkside",
     "Parkside Decks",
     {-90, 0, -140},
     {52, 0, -45},
     {},
     {},
     {Color::rgb8(168, 168, 172), Color::rgb8(200, 196, 186), Color::rgb8(110, 150, 120), Color::rgb8(230, 180, 70)},
     Color::rgb8(184, 184, 184)},
}};

// Squared distance in x and z from p to the rectangle, 0 inside it or on its edge. For Old Centre
// and the point (-100, 0, 50) it is 10 * 10 + 5 * 5 = 125. Comparing needs no square root.
float outside(Vec3 lo, Vec3 hi, Vec3 p) {
    const float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x});
    const float dz = std::max({lo.z - p.z, 0.0f, p.z - hi.z});
    return dx * dx + dz * dz;
}

float outside(const District& d, Vec3 p) {
    const float first = outside(d.min, d.max, p);
    // Equal corners must be skipped: they would count as a one-point district and draw in the
    // places around it.
    return d.min2 == d.max2 ? first : std::min(first, outside(d.min2, d.max2, p));
}

}  // namespace

const std::array<District, 4>& districts() { return kDistricts; }

const District* findDistrict(const std::string& id) {
    for (const District& d : kDistricts)
        if (id == d.id) return &d;
    return nullptr;
}

const District& districtAt(Vec3 p) {
    const District* best = &kDistricts[0];
    // The strict comparison leaves a tie with the earlier entry, so the table's order decides
    // shared edges: (0, 0, 0) is at distance 0 from both Old Centre and Harbour Yards and goes to
    // Old Centre.
    for (const District& d : kDistricts)
        if (outside(d, p) < outside(*best, p)) best = &d;
    return *best;
}

}  // namespace curbside::content
