/*
 * Turns named parameters into a procedural walking, standing or airborne pose. lateUpdate hands
 * the frame time to step, which reads the parameters, eases two weights (walk and air), advances
 * the cycle phase and, if a renderer draws, lets applyPose write the bones. Weights, phase and
 * idle time carry over between steps; the bone angles are computed afresh from them. Bones and
 * parameters are looked up by name once and then reached through cached positions.
 */
#include "platform/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace curbside {

namespace {
constexpr float kTwoPi = 2.0f * kPi;
// Covers rate * dt of the remaining gap, capped at all of it so a long frame cannot overshoot: at
// rate 8, a dt of 0.05 closes 40 % and 0.125 or more lands on the target.
float ease(float current, float target, float rate, float dt) {
    return current + (target - current) * std::min(1.0f, rate * dt);
}
// Indexes both kPoseBoneNames and boneAt_, so the order here must match the names; kPoseBones
// stays last because it is the count.
enum PoseBone {
    kHips,
    kLeftUpperLeg,
    kRightUpperLeg,
    kLeftLowerLeg,
    kRightLowerLeg,
    kLeftUpperArm,
    kRightUpperArm,
    kLeftLowerArm,
    kRightLowerArm,
    kSpine,
    kHead,
    kPoseBones
};
constexpr std::string_view kPoseBoneNames[kPoseBones] = {
    "Hips",          "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftUpperArm",
    "RightUpperArm", "LeftLowerArm", "RightLowerArm", "Spine",        "Head"};

}  // namespace

// Uses the remembered index only while it is in range and the name still matches, and otherwise
// searches again. A missing bone stays negative and is searched for on each call. The pointer
// leads into r.bones, so it must not outlive a change to that vector.
Bone* Animator::poseBone(SkinnedMeshRenderer& r, int which) {
    static_assert(std::tuple_size_v<decltype(boneAt_)> == kPoseBones);
    int& at = boneAt_[static_cast<size_t>(which)];
    const std::string_view name = kPoseBoneNames[which];
    if (at >= 0 && static_cast<size_t>(at) < r.bones.size() && r.bones[static_cast<size_t>(at)].name == name)
        return &r.bones[static_cast<size_t>(at)];
    at = r.boneIndex(name);
    return at < 0 ? nullptr : &r.bones[static_cast<size_t>(at)];
}

void Animator::setFloat(std::string_view name, float value) {
    auto it = floats_.find(name);
    if (it == floats_.end()) floats_.emplace(std::string(name), value);
    else it->second = value;
}
float Animator::getFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}
void Animator::setBool(std::string_view name, bool value) {
    auto it = bools_.find(name);
    if (it == bools_.end()) bools_.emplace(std::string(name), value);
    else it->second = value;
}
bool Animator::getBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}
bool Animator::hasFloat(std::string_view name) const { return floats_.find(name) != floats_.end(); }
bool Animator::hasBool(std::string_view name) const { return bools_.find(name) != bools_.end(); }

float Animator::moveSpeed() {
    if (floats_.size() != floatsSeen_) {
        auto find = [&](std::string_view name) {
            auto it = floats_.find(name);
            return it == floats_.end() ? nullptr : &it->second;
        };
        // Pointers to the values, not copies, let later setFloat calls on the same names show up
        // without another lookup.
        moveSpeedParam_ = find("MoveSpeed");
        speedParam_ = find("speed");
        floatsSeen_ = floats_.size();
    }
    // The passenger's controller calls it "MoveSpeed", the standing figure's "speed".
    return std::max(std::fabs(moveSpeedParam_ ? *moveSpeedParam_ : 0.0f), std::fabs(speedParam_ ? *speedParam_ : 0.0f));
}

bool Animator::airborne() {
    if (bools_.size() != boolsSeen_) {
        auto it = bools_.find("Grounded");
        groundedParam_ = it == bools_.end() ? nullptr : &it->second;
        boolsSeen_ = bools_.size();
    }
    // Grounded only counts once the controller has said something about it.
    return groundedParam_ && !*groundedParam_;
}

// Bones are read only to draw the figure. A headless renderer draws nothing,
// so there the pose is left as it is (a tenth of a busy headless frame); the
// walk cycle still advances, so a pose made later would be the same.
bool Animator::posesDrawn() {
    if (!Engine::hasCurrent()) return true;
    Engine& engine = Engine::current();
    if (renderEngine_ != &engine) {
        // A renderer, once added, stays for the engine's life, headless or not.
        const RenderSystem* render = engine.system<RenderSystem>();
        // This answer is not cached, so a renderer added later is still noticed.
        if (!render) return true;
        renderEngine_ = &engine;
        headlessRender_ = render->headless();
    }
    return !headlessRender_;
}

void Animator::awake() { target_ = gameObject().getComponentInChildren<SkinnedMeshRenderer>(true); }

void Animator::lateUpdate() { step(Time::deltaTime()); }

void Animator::step(float dt) {
    dt = std::max(0.0f, dt) * speedScale;
    clock_ += dt;
    float speed = moveSpeed();
    // Full stride by a brisk walk; running only quickens the cadence.
    float blendTarget = std::clamp(speed / 1.0f, 0.0f, 1.0f);
    blend_ = ease(blend_, blendTarget, 8.0f, dt);
    // Easing only creeps toward zero, so the last remnant is cut off to give a standing figure no
    // walk at all.
    if (blendTarget == 0 && blend_ < 1e-3f) blend_ = 0;
    air_ = ease(air_, airborne() ? 1.0f : 0.0f, 10.0f, dt);
    if (speed > 1e-4f) {
        // With a stride of 1.4, speed 2.8 gives 2 cycles per second, while 4.2 would give 3 and is
        // held at 2.2. The floor of 0.1 keeps a zero stride from dividing by zero.
        float cyclesPerSecond = std::min(speed / std::max(strideLength, 0.1f), 2.2f);
        phase_ = std::fmod(phase_ + cyclesPerSecond * dt, 1.0f);
    }
    if (blend_ < 0.5f) idleTime_ += dt;
    if (posesDrawn()) applyPose();
}

void Animator::applyPose() {
    if (!target_) target_ = gameObject().getComponentInChildren<SkinnedMeshRenderer>(true);
    SkinnedMeshRenderer* r = target_.get();
    if (!r) return;
    Bone* hips = poseBone(*r, kHips);
    // The rest height must be read before the first bob is written below; taken again later, it
    // would include the bob and the hips would drift.
    if (hips && !haveRest_) {
        restHipHeight_ = hips->joint.y;
        haveRest_ = true;
    }

    auto setPose = [&](SkinnedMeshRenderer& sr, int which, Quat q) {
        if (Bone* b = poseBone(sr, which)) b->pose = q;
    };
    // At full walk, phase 0.25 puts the left thigh 38 degrees back and the right 38 forward with
    // both knees straight; at phase 0.5 the thighs pass each other and the left knee bends its
    // full 55.
    float theta = phase_ * kTwoPi;
    float swing = maxSwingDegrees * blend_;
    float thighL = swing * std::sin(theta);  // positive: leg back
    float thighR = -thighL;
    float kneeL = 55.0f * blend_ * std::max(0.0f, -std::cos(theta));  // bends while swinging forward
    float kneeR = 55.0f * blend_ * std::max(0.0f, std::cos(theta));
    float breath = std::sin(static_cast<float>(idleTime_) * kTwoPi / 3.6f) * (1.0f - blend_);

    // In the air: legs tuck forward, arms go out.
    thighL = thighL * (1 - air_) - 30.0f * air_;
    thighR = thighR * (1 - air_) - 20.0f * air_;
    // The knees add to the walk's bend, where the thighs blend away from it: fully airborne, the
    // thighs hold -30 and -20 whatever the phase, but the left knee can still range from 50 to 105
    // degrees.
    kneeL += 50.0f * air_;
    kneeR += 40.0f * air_;
    float armOut = 6.0f + 1.5f * breath + 55.0f * air_;

    setPose(*r, kLeftUpperLeg, Quat::euler(thighL, 0, 0));
    setPose(*r, kRightUpperLeg, Quat::euler(thighR, 0, 0));
    setPose(*r, kLeftLowerLeg, Quat::euler(kneeL, 0, 0));
    setPose(*r, kRightLowerLeg, Quat::euler(kneeR, 0, 0));
    // Arms swing against the legs on the same side.
    setPose(*r, kLeftUpperArm, Quat::euler(-thighL * 0.8f * (1 - air_), 0, -armOut));
    setPose(*r, kRightUpperArm, Quat::euler(-thighR * 0.8f * (1 - air_), 0, armOut));
    float elbow = -(8.0f + 22.0f * blend_);
    setPose(*r, kLeftLowerArm, Quat::euler(elbow, 0, 0));
    setPose(*r, kRightLowerArm, Quat::euler(elbow, 0, 0));
    setPose(*r, kSpine, Quat::euler(2.0f * breath + 5.0f * blend_, 0, 0));
    setPose(*r, kHead, Quat::euler(-1.0f * breath - 3.0f * blend_, 0, 0));
    if (hips && haveRest_) {
        // The cosine's absolute value peaks twice per cycle, at phases 0 and 0.5 when the legs
        // pass, and is zero at the widest stride, so the body rises once per step.
        float bob = 0.035f * blend_ * std::fabs(std::cos(theta));
        hips->joint.y = restHipHeight_ + bob + 0.004f * breath;
        hips->pose = Quat::euler(0, 4.0f * blend_ * std::sin(theta), 0);
    }
}

}  // namespace curbside
