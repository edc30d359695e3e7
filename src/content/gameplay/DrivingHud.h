#pragma once
// What the in-play display tells a driver besides the clock: the cash they
// hold, a sign while the engine starts, an arrow to the zone to drive to with
// its distance, how well the car stands in the bay (per cent and the one
// correction that helps most) and a label on the park gauge. It also hides
// the on-screen pedals and arrows while keys or a gamepad drive, and shows
// them again at the first touch or click; while the passenger gets in or out
// (the cut-scene, the car not the player's to drive) they hide with VIEW.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace curbside

namespace curbside::content {

class DrivingHud : public Behaviour {
public:
    Ref<Text> cashText;
    Ref<GameObject> engineSign;
    Ref<GameObject> guide;  ///< the arrow and the distance under the clock
    Ref<Image> guideArrow;
    Ref<Text> guideDistance;
    Ref<GameObject> fit;  ///< the alignment read-out
    Ref<Text> fitText;
    Ref<Text> fitHint;
    Ref<Image> fitArrow;
    Ref<Image> parkGauge;
    Ref<GameObject> gaugeLabel;
    Ref<Text> gaugePercent;
    Ref<GameObject> touchControls;  ///< the on-screen pedals and arrows
    Ref<GameObject> viewButton;     ///< VIEW: stays when keys drive, goes with the rest in a cut-scene
    Ref<Transform> view;            ///< the driving camera: the arrow points as seen through it

    /// Within this distance of the zone (m) the read-out takes over from the arrow.
    float nearZone = 9.0f;

    bool touchShown() const { return touchShown_; }

    void update() override;

private:
    void showCash();
    void showEngine();
    void showGuide();
    void showGauge();
    void pickControls();

    bool touchShown_ = true;
};

}  // namespace curbside::content
