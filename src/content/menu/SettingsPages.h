#pragma once
// The settings a desktop player expects beyond the sound switches: display (fullscreen, window size,
// vsync, quality, text size), the two volumes and the on-screen controls. Each change applies at once and
// is kept in the player's settings file.
namespace curbside {
class GameObject;
}  // namespace curbside

namespace curbside::content {

/// The page over the menu's canvas, and the button on the settings panel's box that opens it.
void buildDisplaySettingsPage(GameObject* canvas, GameObject* settingsBox);

}  // namespace curbside::content
