#pragma once
// The state behind the on-screen driving controls, apart from any widget:
// pedals, handbrake, left/right buttons and the steering wheel that turns as
// far as it is dragged and springs back when let go. The input source that
// reads it advances it once per physics step. Screen positions are in
// pixels, y down.

namespace curbside {

class DrivingControlsModel {
public:
    // --- tuning
    float maxWheelAngle = 180.0f;     ///< wheel lock either way (degrees)
    float wheelReturnSpeed = 540.0f;  ///< spring-back once released (degrees/s)
    float buttonSteerRate = 4.0f;     ///< how fast the buttons sweep the steering (full lock per s)

    // --- pedals and buttons, written by the widgets (or a test)
    bool gasHeld = false;
    bool brakeHeld = false;
    bool handbrakeHeld = false;
    bool leftHeld = false;
    bool rightHeld = false;

    // --- the steering wheel
    /// A press on the wheel at (x, y) around its centre (cx, cy) starts a drag.
    void beginWheelDrag(float x, float y, float cx, float cy);
    /// The pointer moved: the wheel turns by the angle it swept, up to its lock.
    void dragWheel(float x, float y);
    void endWheelDrag();
    bool wheelHeld() const { return dragging_; }
    /// Degrees, positive clockwise on screen (steering right).
    float wheelAngle() const { return wheelAngle_; }

    /// Advances the button sweep and the wheel's spring-back by `dt` seconds.
    void update(float dt);

    // --- what each steering layout asks for, -1 .. 1
    float wheelSteer() const;
    float buttonSteer() const { return buttonSteer_; }

    /// Lets go of everything (the controls were hidden).
    void reset();

private:
    bool dragging_ = false;
    float wheelAngle_ = 0;
    float lastPointerAngle_ = 0;
    float cx_ = 0, cy_ = 0;
    float buttonSteer_ = 0;
};

}  // namespace curbside
