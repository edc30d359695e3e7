#pragma once
// A plain four-wheel car for scene vehicles: rear-wheel drive from "Vertical",
// rolling drag when no drive key is held, a handbrake on "Jump", and front
// wheels that steer less the faster the body moves. Each frame it spins the
// wheel meshes and switches the tail lights. The player's car is the vehicle
// package's controller, not this one.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {

class GameObject;
class Material;
class Transform;
class WheelCollider;

class Basicmovement : public Behaviour {
public:
    // --- wheels and meshes (scene-set)
    Ref<WheelCollider> rfw;  ///< right front, steered
    Ref<WheelCollider> rbw;  ///< right rear, driven and braked
    Ref<WheelCollider> lfw;  ///< left front, steered
    Ref<WheelCollider> lbw;  ///< left rear, driven and braked; gives the speed
    Ref<Transform> flw;      ///< left front mesh, spun from lfw
    Ref<Transform> frw;      ///< right front mesh, spun from rfw
    Ref<Transform> blw;      ///< left rear mesh, spun from lbw
    Ref<Transform> brw;      ///< right rear mesh, spun from rbw

    // --- tuning
    float loweststeeratspeed = 50;  ///< m/s from which only highspeedsteerangle is left; must be > 0
    float lowspeedsteerangle = 50;  ///< full lock at standstill (degrees)
    float highspeedsteerangle = 5;  ///< full lock at loweststeeratspeed and above (degrees)
    float decelarationspeed = 20;   ///< rear brake torque while no drive key is held (Nm)
    float currentspeed = 0;         ///< signed road speed, whole "km/h" from the left rear wheel
    float topspeed = 350;           ///< no drive torque above this currentspeed
    float maxreversespeed = 100;    ///< no drive torque at or below -maxreversespeed
    float maxTorque = 350;          ///< drive torque per rear wheel at full input (Nm)
    bool braked = false;            ///< handbrake held at the last physics step
    float maxbraketorque = 100;     ///< rear brake torque under the handbrake (Nm)

    // --- tail lights (scene-set)
    Ref<GameObject> lightp;
    Ref<GameObject> lightp1;
    std::shared_ptr<Material> ibl;  ///< idle
    std::shared_ptr<Material> bbl;  ///< braking
    std::shared_ptr<Material> rbl;  ///< reversing

    void fixedUpdate() override;
    void update() override;

    void control();
    void handbrake();
    void backlight();

    /// The speedometer's rounding: to the nearest whole number, halves to the
    /// even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
    static float wholeSpeed(float computed);
};

}  // namespace curbside
