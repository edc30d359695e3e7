#pragma once
// The garage's test drive: a small walled pad where the player drives the
// vehicle on show before buying it. The yard's car is the plain scene-car
// controller (Basicmovement), which reads the player's own axes, so nothing
// else may be reading them meanwhile: opening the yard hides the garage and
// its display stand, shows the pad with that vehicle and a camera that trails
// it, and sets the menu's key focus aside, so the arrow keys and Enter drive
// instead of walking the buttons. Back (its button, or the back key through
// MenuBackKey) puts the garage back with the focus on the button that opened
// the yard. On a touch screen on-screen pedals and arrows hold the same axes
// while pressed; they hide while keys drive, as in a level.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Math.h"

namespace curbside {
class Camera;
class DrivingControls;
class GameObject;
class Menumanager;
class Text;
class UiSelectable;
}  // namespace curbside

namespace curbside::content {

class TestDriveYard : public Behaviour {
public:
    Ref<Menumanager> menu;
    Ref<GameObject> panel;              ///< the yard's title, hint, back button and touch controls
    Ref<GameObject> pad;                ///< the yard's world: ground, walls, cones and the cars
    std::vector<Ref<GameObject>> cars;  ///< one drivable car per garage vehicle, in garage order
    Ref<Camera> menuCamera;             ///< off while the yard's own camera looks on
    Ref<Camera> yardCamera;
    Ref<Text> title;                 ///< names the vehicle driven
    std::vector<std::string> names;  ///< vehicle names in garage order
    Ref<UiSelectable> openButton;    ///< the garage's TEST DRIVE button: the focus comes back to it
    Ref<DrivingControls> touch;
    Vec3 startPosition;               ///< where each drive begins (m)
    float startHeading = 0;           ///< degrees
    Vec3 cameraOffset{0, 7.5f, -10};  ///< the camera from the car at the start (m)

    /// Opens the yard with the vehicle the garage shows.
    void open();
    /// Back to the garage.
    void close();
    bool isOpen() const;
    /// The car being driven; null while the yard is closed.
    GameObject* car() const;

    void update() override;
    void onDisable() override;

private:
    void holdAxes();
    void releaseAxes();

    int driving_ = -1;  // the garage index of the car on the pad, -1 while closed
    bool overriding_ = false;
    bool touchShown_ = true;
};

struct YardParts {
    GameObject* canvas = nullptr;
    Menumanager* menu = nullptr;
    Camera* menuCamera = nullptr;
    GameObject* openButton = nullptr;
};

/// Builds the pad (inactive), its cars, camera and controls, and wires the
/// garage's TEST DRIVE button `parts.openButton` to open it.
TestDriveYard* buildTestDriveYard(const YardParts& parts);

}  // namespace curbside::content
