#pragma once
// The on-screen driving controls as one object that game code can show or
// hide: gas and brake pedals, handbrake, the camera button, and the steering
// layout VehicleSettings asks for (left/right buttons, a tilt hint, or a
// wheel that turns as far as it is dragged and springs back). Each frame it
// copies what is held into its DrivingControlsModel, which a
// PersonInputSource reads. Hiding the object lets go of everything.
#include "platform/core/Component.h"
#include "platform/vehicle/DrivingControlsModel.h"

namespace curbside {

class Button;
class GameObject;
class Transform;
class UiDragArea;
class UiRect;

class DrivingControls : public Behaviour {
public:
    /// Builds the controls under `canvasParent` (an object under a Canvas)
    /// and returns their root, named "DrivingControls".
    static GameObject* build(Transform* canvasParent);

    DrivingControlsModel& model() { return model_; }
    const DrivingControlsModel& model() const { return model_; }

    // The parts, set by build().
    Button* gas = nullptr;
    Button* brake = nullptr;
    Button* handbrake = nullptr;
    Button* camera = nullptr;
    Button* left = nullptr;
    Button* right = nullptr;
    GameObject* steerButtons = nullptr;
    GameObject* tiltHint = nullptr;
    GameObject* wheel = nullptr;
    UiDragArea* wheelArea = nullptr;
    UiRect* wheelSpoke = nullptr;
    float spokeRadius = 150;  ///< canvas units from the wheel's centre

    /// Shows the layout the settings ask for and copies the controls into the model.
    void refresh();
    /// Whether the pedals and steering show, by the player's on-screen controls setting.
    static bool onScreenShown();

    void update() override { refresh(); }
    void onDisable() override;

private:
    DrivingControlsModel model_;
    bool wheelWasHeld_ = false;
};

}  // namespace curbside
