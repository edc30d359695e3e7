#pragma once
// The passenger: walks to the parked vehicle and boards behind a fade, and
// after the drop-off fade walks away from it and declares the level complete.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/math/Math.h"

namespace curbside {

class Animator;
class GameObject;
class Image;
class SkinnedMeshRenderer;
class Transform;

class Character_Animation : public Behaviour {
public:
    /// The live passenger; the last one created wins.
    static inline Ref<Character_Animation> instance;
    static Character_Animation* Instance() { return instance.get(); }

    Ref<Transform> point;         ///< where the passenger walks after getting out
    Ref<GameObject> drop_pos;     ///< where the passenger waits, hidden, for the drop-off
    Ref<GameObject> vhc_cam;      ///< the camera object placed at the viewpoints
    Ref<GameObject> pos1;         ///< moved to the camera's start position
    Ref<GameObject> car_cam_pos;  ///< carries the VehicleCamera
    Ref<GameObject> campos;       ///< the viewpoint last looked up by name
    Ref<Animator> m_animator;     ///< the passenger's animation
    float speed = 0;              ///< "MoveSpeed" while walking
    bool m_isGrounded = false;    ///< given to "Grounded"
    Ref<Image> fadingImage;       ///< full-screen fade image, shared with the level run manager
    bool isdone = false;          ///< the pick-up fade has been started

    /// The first skinned mesh renderer on the passenger or its children; it draws the passenger.
    SkinnedMeshRenderer* skinnedMeshRenderer() const;

    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override;

    /// What the passenger walks along now: corners round the car, then the
    /// kerb-side door (boarding) or `point` (getting out). Empty before either.
    const std::vector<Vec3>& walkPath() const { return path_; }

    Routine fadingeffect();
    void Pickupdone();
    void SetComplete();

private:
    void planBoarding(const GameObject& car);
    void stepAlong(float maxStep);
    std::vector<Vec3> path_;
    Vec3 plannedFor_;  // where the car stood when the boarding walk was planned
    bool boardingPlanned_ = false;
    bool outAtDoor_ = false;  // put at the car's door for getting out
};

}  // namespace curbside
