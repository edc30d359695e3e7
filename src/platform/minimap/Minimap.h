#pragma once
// The minimap overlay: a round (or rounded-square) window in a screen corner
// showing an orthographic camera's top-down view around the player, with
// markers for objects of chosen tags. Game code hands it the player's
// transform every frame. It draws itself with plain GL through the renderer's
// overlay hook, beneath the UI.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Math.h"

namespace curbside {

class Camera;
class Transform;
class GameObject;
class MinimapPainter;
class RenderTexture;

enum class MinimapShape { Circle, RoundedSquare };
enum class MinimapCorner { TopLeft, TopRight, BottomLeft, BottomRight };
enum class MarkerShape { Dot, Square, Diamond, Arrow };

struct MinimapMarkerStyle {
    std::string tag;
    Color color = Color::white();
    MarkerShape shape = MarkerShape::Dot;
    float size = 14.0f;  ///< pixels on a map 300 pixels across (scaled with the map)
};

/// A marker as placed on the map: x right, y up, the centre (the player) at
/// 0 and the map's edge at 1.
struct MinimapBlip {
    float x = 0, y = 0;
    float rotationDegrees = 0;  ///< clockwise on the map (arrows)
    int style = -1;             ///< index into Minimap::markers; -1 for the player
    bool clamped = false;       ///< was beyond the edge and is pinned to it
    GameObject* object = nullptr;
};

/// Where the map sits on screen, in pixels with a top-left origin.
struct MinimapRect {
    float x = 0, y = 0, size = 0;
};

class Minimap : public Behaviour {
public:
    Minimap();
    ~Minimap() override;

    // --- configuration ----------------------------------------------------
    MinimapShape shape = MinimapShape::Circle;
    MinimapCorner corner = MinimapCorner::TopRight;
    bool headingUp = true;          ///< rotate the map with the player; false: north (+z) up
    float sizeFraction = 0.28f;     ///< side of the map over the screen's shorter side
    float marginFraction = 0.025f;  ///< gap to the screen edges over the shorter side
    float range = 60.0f;            ///< m from the centre to the edge when there is no camera
    bool clampToEdge = true;        ///< pin far markers to the rim instead of hiding them
    /// Pixels per side of the camera's render texture as setCamera makes it;
    /// once drawn, the texture follows the map's size on screen, up to this.
    int textureSize = 512;
    Color background = Color(0.16f, 0.19f, 0.22f, 0.92f);
    Color border = Color(1, 1, 1, 0.9f);
    Color playerColor = Color::rgb8(255, 210, 40);
    std::vector<MinimapMarkerStyle> markers;

    /// The orthographic top-down camera whose view fills the map. It is given
    /// a render texture of `textureSize` unless it already has one.
    void setCamera(Camera* camera);
    Camera* camera() const { return camera_.get(); }
    void setPlayer(Transform* player);
    Transform* player() const;
    void addMarker(MinimapMarkerStyle style) { markers.push_back(std::move(style)); }

    // --- layout, readable without a window --------------------------------
    /// The markers of every active object with a configured tag, then the player.
    std::vector<MinimapBlip> blips() const;
    /// Clockwise rotation of the map image in degrees (0 north-up).
    float mapRotationDegrees() const;
    MinimapRect screenRect(int screenWidth, int screenHeight) const;

    /// The last Minimap created that still exists.
    static Minimap* instance();

    void awake() override;
    void onDestroy() override;

private:
    struct Frame;  // the player's place and heading in map space
    bool frame(Frame& out) const;
    void draw();
    void fitTexture(float mapPixels);

    Ref<Camera> camera_;
    Ref<Transform> player_;
    int overlayId_ = 0;
    std::unique_ptr<MinimapPainter> painter_;
    const RenderTexture* ownTexture_ = nullptr;  ///< the texture setCamera made, which we may resize
    std::shared_ptr<RenderTexture> retired_;
};

}  // namespace curbside
