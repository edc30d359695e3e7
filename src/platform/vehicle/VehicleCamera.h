#pragma once
// The driving camera on "VHC_MainCamera". While enabled it follows `target`
// after every frame's updates; while disabled it stays where it is, so other
// code may place it freely.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Math.h"

namespace curbside {

class Transform;

class VehicleCamera : public Behaviour {
public:
    enum class Mode { Chase, FarChase, TopDown, Hood };
    static constexpr int kModeCount = 4;

    Ref<Transform> target;  ///< the car to follow

    Vec3 chaseOffset{0, 2.4f, -5.8f};  ///< behind and above, in the car's heading frame (m)
    Vec3 farChaseOffset{0, 4.5f, -10.5f};
    float topDownHeight = 16.0f;      ///< m above the car in the parking view
    Vec3 hoodOffset{0, 1.25f, 0.4f};  ///< m, car's local frame
    float lookAhead = 2.0f;           ///< chase views aim this far in front of the car (m)
    float positionSharpness = 6.0f;   ///< 1/s: how quickly the chase views catch up
    float headingSharpness = 4.0f;    ///< 1/s: how quickly they swing round behind the car
    /// Degrees the chase views may lag the car's heading at headingSharpness;
    /// further off (a spin in a crash) they close in faster the further off they are.
    float headingLag = 15.0f;

    /// Next view: chase, far chase, top-down parking, hood, then chase again.
    void NextCameraMode();
    Mode cameraMode() const { return mode_; }
    void setCameraMode(Mode m);

    /// Places the camera at once, without smoothing.
    void snap();

    void onEnable() override;
    void lateUpdate() override;

private:
    void place(float dt, bool immediate);
    Mode mode_ = Mode::Chase;
    float heading_ = 0;  // smoothed heading the chase views sit behind (degrees)
    bool placed_ = false;
    Vec3 anchor_;            // what the chase views hang off: the car's place, trailing
    bool anchored_ = false;  // false: take anchor_ from where the camera is now
};

}  // namespace curbside
