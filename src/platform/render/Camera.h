#pragma once
// A view of the scene. Left-handed: looking along the camera's +z, +x is
// screen-right and +y screen-up. Cameras draw in order of `depth` (lowest
// first); those with a target texture draw before the ones on screen.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/render/Mat4.h"
#include "platform/render/RenderTexture.h"

namespace curbside {

enum class CameraClear { Sky, SolidColor, DepthOnly, Nothing };

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    float fieldOfView = 60.0f;  ///< vertical, degrees
    float nearClip = 0.3f;      ///< m
    float farClip = 600.0f;     ///< m
    CameraClear clear = CameraClear::Sky;
    Color backgroundColor = Color::rgb8(120, 170, 220);
    bool orthographic = false;
    float orthographicSize = 5.0f;                 ///< half the view's height, m
    float depth = 0;                               ///< draw order; higher draws later (on top)
    bool shadows = true;                           ///< draw the sun's shadows in this view
    std::shared_ptr<RenderTexture> targetTexture;  ///< null: the screen

    /// Width over height of what this camera draws into.
    float aspect() const;
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const;
    Mat4 viewProjection() const { return projectionMatrix(aspect()) * viewMatrix(); }

    /// World point to (0..1, 0..1) across the view, bottom-left origin; z is the
    /// distance in front of the camera (negative behind it).
    Vec3 worldToViewportPoint(Vec3 world) const;
    /// As above in pixels of the target (screen or texture).
    Vec3 worldToScreenPoint(Vec3 world) const;

    /// The active on-screen camera tagged "MainCamera", else the active
    /// on-screen camera of lowest depth; null when there is none.
    static Camera* main();
    /// Every camera that exists (active or not), in creation order.
    static const std::vector<Camera*>& all();
};

}  // namespace curbside
