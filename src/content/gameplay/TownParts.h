#pragma once
// The pieces the town is built from, shared by the town's core (Town.cpp)
// and the districts round it (TownDistricts.cpp), so a road or a building
// is the same thing wherever it stands.
#include <memory>
#include <string>

#include "platform/math/Math.h"

namespace curbside {
class GameObject;
class Mesh;
class Transform;
}  // namespace curbside

namespace curbside::content::town {

/// A shape of `mesh` at `pos` turned to `headingDegrees`.
GameObject* shape(const std::string& name, std::shared_ptr<Mesh> mesh, Color c, Transform* parent, Vec3 pos,
                  float headingDegrees = 0);
/// A box collider of `size` at `center` (local) on `o`.
void solid(GameObject* o, Vec3 size, Vec3 center);
/// A two-lane road of `length` along its heading, with pavements; drivable.
void road(const std::string& name, Vec3 center, float length, float headingDegrees);
/// Open asphalt where roads meet; drivable.
void junction(const std::string& name, Vec3 center);
/// A short drivable strip (a way into a car park, a lay-by, a house's drive).
void driveway(const std::string& name, Vec3 center, float length, float width, float headingDegrees);
/// A solid building in its district's colours.
void building(const std::string& name, Vec3 at, Vec3 size, int colour);
void tree(const std::string& name, Vec3 at, float height, Transform* parent = nullptr);

}  // namespace curbside::content::town
