#pragma once
// What the menu scene's page builders share, private to content/menu: what
// the world stage builds, the handles every page builder takes, where titles
// start below the advertising banner, and the builders of the pages that have
// a file of their own (MenuWorld.cpp, GaragePage.cpp, LevelSelectPage.cpp,
// SettingsPanel.cpp); MenuScene.cpp builds the rest and wires them together.
#include <functional>
#include <string>
#include <vector>

#include "content/UiBuild.h"
#include "content/MenuConfig.h"
#include "game/menu/Menumanager.h"
#include "platform/ads_sdk/AdTypes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/math/Math.h"
#include "platform/ui/UiRect.h"

namespace curbside {
class Button;
class Camera;
class Text;
}  // namespace curbside

namespace curbside::content::menupages {

using namespace ui;

// What the world stage builds and the UI stage wires to the menu.
struct Built {
    Camera* camera = nullptr;
    GameObject* planemodel = nullptr;
    std::vector<GameObject*> planes;
};

// The ad network's banner strip at the top (900 x 100 units, centred; where it
// sits is the network's, not ours): titles start below it, with a little air.
// The edition without advertising keeps no strip for a banner.
inline constexpr float kBannerHeight = kAdvertsBuilt ? 100 : 0;
inline constexpr float kBelowBanner = kBannerHeight + 10;

// Moves a centred dialog box down just enough that its top edge clears the
// banner on the shortest canvas (1080 units), keeping it inside the bottom.
inline void clearOfBanner(GameObject* box) {
    UiRect* r = box->getComponent<UiRect>();
    const float top = (1080 - r->size.y) * 0.5f;
    if (top < kBelowBanner) r->setPosition({0, top - kBelowBanner});
}

// A full-screen page under the canvas, over a shaded backdrop.
inline GameObject* page(const std::string& name, GameObject* canvas, Color shade) {
    GameObject* o = stretched(name, canvas);
    addImage(o, shade, ImageShape::Rect)->gradient = true;
    return o;
}

// Where the menu's camera, and so its listener, stands.
inline constexpr Vec3 kMenuEye{0, 2.5f, -9.4f};

// What every page's builder needs: the configuration, the menu manager the
// buttons call (each builder hands it the objects it drives) and the canvas
// the pages hang from.
struct MenuUi {
    MenuConfig cfg;
    Menumanager* m = nullptr;
    GameObject* canvas = nullptr;

    // Handlers reach the menu through a handle: a button outliving it does nothing.
    std::function<void()> op(void (Menumanager::*fn)()) const {
        return [mref = Ref<Menumanager>(m), fn] {
            if (Menumanager* mm = mref.get()) (mm->*fn)();
        };
    }
    std::function<void()> opInt(void (Menumanager::*fn)(int), int arg) const {
        return [mref = Ref<Menumanager>(m), fn, arg] {
            if (Menumanager* mm = mref.get()) (mm->*fn)(arg);
        };
    }
};

// What the purchase question takes from the garage.
struct GarageShopParts {
    Text* priceText = nullptr;
    GameObject* priceCoin = nullptr;
    Button* buyButton = nullptr;
    GameObject* testDrive = nullptr;
};

/// The menu's camera with the listener, the town behind the display stand,
/// and the stand with the four vehicles (MenuWorld.cpp).
void buildWorld(Built& built);
/// The garage page, and the display stand's vehicles and prices it shows (GaragePage.cpp).
GarageShopParts buildGaragePanel(const MenuUi& ui, const Built& built);
/// The question before a purchase, and the garage's buy button wired to ask it (GaragePage.cpp).
void buildPurchaseQuestion(const MenuUi& ui, const GarageShopParts& garage);
/// The scrolling row of level buttons with their stars and locks (LevelSelectPage.cpp).
void buildLevelSelect(const MenuUi& ui);
/// The settings panel; returns its box, where the controls page's button goes (SettingsPanel.cpp).
GameObject* buildSettingsPanel(const MenuUi& ui);

}  // namespace curbside::content::menupages
