#pragma once
// The on-screen driving controls: gas and brake pedals and a handbrake on the
// right; on the left either the steering buttons or the steering wheel, as
// the chosen steering mode asks (nothing there when steering by tilt). They
// feed one DrivingControlsModel that the player's vehicle reads.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/UiWidget.h"
#include "platform/vehicle/DrivingControlsModel.h"

namespace curbside {
class Button;
class GameObject;
} // namespace curbside

namespace curbside::content {

/// A steering wheel the player turns by dragging round it.
class SteeringWheelWidget : public UiWidget {
public:
    DrivingControlsModel* model = nullptr;

    void draw(UiPainter& painter, const UiPixelRect& rect) const override;
    bool blocksPointer() const override { return true; }
    bool wantsPress() const override { return true; }
    void pointerDown(const UiPointerEvent& e) override;
    void pointerDrag(const UiPointerEvent& e) override;
    void pointerUp(const UiPointerEvent& e, bool inside) override;
    void pointerCancel() override;
};

class OnScreenDrivingControls : public Behaviour {
public:
    Ref<Button> gas, brake, handbrake, left, right;
    Ref<GameObject> buttonSteering;  ///< the left/right pair
    Ref<GameObject> wheelSteering;   ///< the wheel

    DrivingControlsModel& model() { return model_; }

    void update() override;
    void onDisable() override;

private:
    DrivingControlsModel model_;
};

/// Builds the controls under `parent` (a full-screen UI object), as "DrivingControls".
GameObject* buildDrivingControls(GameObject* parent);

} // namespace curbside::content
