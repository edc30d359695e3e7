#include "platform/vehicle/DrivingControlsModel.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Math.h"

namespace curbside {

namespace {
// Clockwise on screen from straight up, in degrees (y grows downward).
float pointerAngle(float x, float y, float cx, float cy) { return std::atan2(x - cx, -(y - cy)) * kRad2Deg; }
}  // namespace

void DrivingControlsModel::beginWheelDrag(float x, float y, float cx, float cy) {
    dragging_ = true;
    cx_ = cx;
    cy_ = cy;
    lastPointerAngle_ = pointerAngle(x, y, cx, cy);
}

void DrivingControlsModel::dragWheel(float x, float y) {
    if (!dragging_) return;
    // Right over the centre the angle means nothing; wait until the pointer leaves it.
    if ((x - cx_) * (x - cx_) + (y - cy_) * (y - cy_) < 1e-4f) return;
    float a = pointerAngle(x, y, cx_, cy_);
    // Accumulate small sweeps so the wheel can turn past half a revolution.
    wheelAngle_ = std::clamp(wheelAngle_ + maths::deltaAngle(lastPointerAngle_, a), -maxWheelAngle, maxWheelAngle);
    lastPointerAngle_ = a;
}

void DrivingControlsModel::endWheelDrag() { dragging_ = false; }

void DrivingControlsModel::update(float dt) {
    if (!dragging_) wheelAngle_ = maths::moveTowards(wheelAngle_, 0.0f, wheelReturnSpeed * dt);
    float target = (rightHeld ? 1.0f : 0.0f) - (leftHeld ? 1.0f : 0.0f);
    buttonSteer_ = maths::moveTowards(buttonSteer_, target, buttonSteerRate * dt);
}

float DrivingControlsModel::wheelSteer() const {
    return maxWheelAngle > 0 ? std::clamp(wheelAngle_ / maxWheelAngle, -1.0f, 1.0f) : 0.0f;
}

void DrivingControlsModel::reset() {
    gasHeld = brakeHeld = handbrakeHeld = leftHeld = rightHeld = false;
    dragging_ = false;
    wheelAngle_ = 0;
    buttonSteer_ = 0;
}

}  // namespace curbside
