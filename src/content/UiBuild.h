#pragma once
// Small helpers both scenes build their screens with, and the palette they
// share, so the menu and the HUD look like one game.
#include <functional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace curbside::content::ui {

inline constexpr Color kGreen = Color::rgb8(46, 190, 100);
inline constexpr Color kBlue = Color::rgb8(52, 140, 220);
inline constexpr Color kOrange = Color::rgb8(255, 150, 0);
inline constexpr Color kRed = Color::rgb8(225, 70, 60);
inline constexpr Color kPurple = Color::rgb8(150, 90, 190);
inline constexpr Color kGold = Color::rgb8(255, 204, 40);
inline constexpr Color kPanel = Color(0.07f, 0.10f, 0.18f, 0.92f);
inline constexpr Color kDim = Color(0.0f, 0.0f, 0.0f, 0.6f);

/// An object with a rectangle under `parent` (null: a root).
GameObject* uiNode(const std::string& name, GameObject* parent);
GameObject* placed(const std::string& name, GameObject* parent, UiVec2 anchor, UiVec2 pos, UiVec2 size);
GameObject* stretched(const std::string& name, GameObject* parent, float l = 0, float b = 0, float r = 0, float t = 0);

/// An image that keeps the widget's own pointer setting (it takes taps).
Image* addImage(GameObject* o, Color c, ImageShape shape = ImageShape::RoundedRect, float radius = 28);
Text* addText(GameObject* o, const std::string& s, float size, Color c = Color::white(),
              TextAlign align = TextAlign::MiddleCenter);
Text* label(const std::string& name, GameObject* parent, UiVec2 anchor, UiVec2 pos, UiVec2 size, const std::string& s,
            float fontSize, Color c = Color::white(), TextAlign align = TextAlign::MiddleCenter);
/// A button whose listener carries `op`, the name --list-controls prints.
Button* button(const std::string& name, GameObject* parent, UiVec2 anchor, UiVec2 pos, UiVec2 size,
               const std::string& caption, Color color, std::function<void()> fn, const std::string& op,
               float captionSize = 52);
/// A modal panel: a dimmed full-screen backdrop that keeps taps off what is
/// behind it, and a box in the middle, returned through `box`.
GameObject* dialog(const std::string& name, GameObject* canvas, UiVec2 size, GameObject** box);

}  // namespace curbside::content::ui
