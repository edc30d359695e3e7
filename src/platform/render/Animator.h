#pragma once
// Animation controller of the person shape: named float and bool parameters
// drive a procedural pose of the SkinnedMeshRenderer on this object or below.
// Speed ("MoveSpeed" or "speed") sets the walk cycle; near zero the figure
// stands and breathes; "Grounded" false lifts the arms and tucks the legs.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Math.h"

namespace curbside {

class SkinnedMeshRenderer;
struct Bone;

class Animator : public Behaviour {
public:
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;  ///< 0 when never set
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;  ///< false when never set
    bool hasFloat(std::string_view name) const;
    bool hasBool(std::string_view name) const;

    float speedScale = 1.0f;        ///< multiplies the playback rate
    float strideLength = 1.4f;      ///< metres per full walk cycle at speed 1 m/s
    float maxSwingDegrees = 38.0f;  ///< leg swing at full walking speed

    /// Walk cycle position in [0, 1).
    float cyclePhase() const { return phase_; }
    /// 0 standing .. 1 full walk, eased toward the current speed.
    float walkBlend() const { return blend_; }
    /// Seconds of animation played while standing (drives the breathing).
    double idleTime() const { return idleTime_; }

    /// Advances the pose by `dt` seconds (the engine calls it every frame).
    /// Under a headless renderer, which draws no figure, only the cycle advances.
    void step(float dt);

    void awake() override;
    void lateUpdate() override;

private:
    float moveSpeed();
    bool airborne();
    bool posesDrawn();
    void applyPose();

    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, bool, std::less<>> bools_;
    float phase_ = 0;
    float blend_ = 0;
    float air_ = 0;
    double idleTime_ = 0;
    double clock_ = 0;
    Ref<SkinnedMeshRenderer> target_;
    // Where each posed bone sat in the target's list when last found, so a
    // frame does not search the bones by name (checked by name before use).
    Bone* poseBone(SkinnedMeshRenderer& r, int which);
    std::array<int, 11> boneAt_{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // The parameters a step reads, found again only when one was added (map
    // entries never move or go, so a found one stays valid).
    size_t floatsSeen_ = SIZE_MAX, boolsSeen_ = SIZE_MAX;
    const float* moveSpeedParam_ = nullptr;
    const float* speedParam_ = nullptr;
    const bool* groundedParam_ = nullptr;
    // The engine whose renderer was found, and whether that renderer is headless.
    const void* renderEngine_ = nullptr;
    bool headlessRender_ = false;
    bool haveRest_ = false;
    float restHipHeight_ = 0;
};

}  // namespace curbside
