#pragma once
// Procedural low-poly meshes and ready-made object trees, so the town looks
// tidy without bought art. Plain shapes are white and take the material colour;
// meshes of the same shape and size are made once and shared (which also lets
// the renderer draw them in one batch).
#include <array>
#include <memory>
#include <string>

#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace curbside {

class GameObject;
class Transform;
class MeshRenderer;

/// The parts of a car shape built by MeshKit::createCar.
struct CarShape {
    GameObject* root = nullptr;
    GameObject* body = nullptr;  ///< paint: its material colour is the car's colour
    GameObject* cabin = nullptr;
    std::array<GameObject*, 4> wheels{};      ///< front left, front right, rear left, rear right
    std::array<GameObject*, 2> tailLights{};  ///< left, right
    std::array<GameObject*, 2> headLights{};
};

struct CarShapeOptions {
    Color paint = Color::rgb8(200, 40, 40);
    float length = 4.2f;        ///< m, along +z
    float width = 1.8f;         ///< m
    float height = 1.45f;       ///< m, ground to roof
    float wheelRadius = 0.36f;  ///< m
    float wheelWidth = 0.26f;   ///< m
    bool bus = false;           ///< long box body with a full-length cabin
};

class MeshKit {
public:
    // --- plain shapes, centred on the origin unless said otherwise -------
    static std::shared_ptr<Mesh> box(Vec3 size);
    /// Axis along y, from -height/2 to height/2.
    static std::shared_ptr<Mesh> cylinder(float radius, float height, int segments = 16);
    /// Axis along y, total height including the two half spheres.
    static std::shared_ptr<Mesh> capsule(float radius, float height, int segments = 12);
    /// Flat on y = 0, facing up.
    static std::shared_ptr<Mesh> plane(float width, float depth);
    /// A wedge rising along +z from height 0 at -length/2 to `height` at +length/2, base on y = 0.
    static std::shared_ptr<Mesh> ramp(float width, float height, float length);
    /// A road along +z on y = 0: asphalt, white edge lines, dashed lane lines
    /// (solid double yellow in the middle of two-way roads with 2+ lanes).
    static std::shared_ptr<Mesh> roadStrip(float length, float width, int lanes, bool twoWay = true);
    /// A building with its base on y = 0: walls take the material colour,
    /// window rows and a darker roof keep their own.
    static std::shared_ptr<Mesh> building(Vec3 size, int floors);
    /// A wheel: tyre and hub, axis along x.
    static std::shared_ptr<Mesh> wheel(float radius, float width);
    /// Round tree: trunk and a low-poly crown, base on y = 0.
    static std::shared_ptr<Mesh> tree(float height);

    // --- object trees ---------------------------------------------------
    /// A car: body + cabin + 4 wheels (separate children so a controller can
    /// spin and steer them) + lights. The root's origin is on the ground under
    /// the car's centre; it faces +z.
    static CarShape createCar(const std::string& name, const CarShapeOptions& options = {},
                              Transform* parent = nullptr);
    /// A person about 1.75 m tall standing on y = 0, facing +z, with a
    /// SkinnedMeshRenderer (material colour: the shirt) and an Animator.
    static GameObject* createPerson(const std::string& name, Color shirt = Color::rgb8(60, 110, 200),
                                    Transform* parent = nullptr);
    /// A scene object with a MeshRenderer of `mesh` and a fresh material of `color`.
    static GameObject* createShape(const std::string& name, std::shared_ptr<Mesh> mesh, Color color,
                                   Transform* parent = nullptr);

    /// Material shared by everything of one colour (keeps batches large).
    static std::shared_ptr<Material> sharedMaterial(Color color);
};

}  // namespace curbside
