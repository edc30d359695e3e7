// The layer rule over the whole of src/ and samples/, and the rule itself on made-up lines,
// so that a rule which lets everything through fails here too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "layers/LayerRule.h"

namespace fs = std::filesystem;
using curbside::layers::checkSource;
using curbside::layers::describe;
using curbside::layers::layerOf;

namespace {

// Binary mode leaves line endings as stored. A file that cannot be opened gives an empty string.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LayerRule, EverySourceKeepsToItsLayer) {
    const fs::path root = CURBSIDE_SOURCE_DIR;
    std::vector<fs::path> sources;
    for (const char* top : {"src", "samples"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".inl"))
                sources.push_back(entry.path());
        }
    }
    std::sort(sources.begin(), sources.end());
    std::map<std::string, int> filesPerLayer;
    std::string broken;
    for (const fs::path& p : sources) {
        const std::string file = p.lexically_relative(root).generic_string();
        ++filesPerLayer[layerOf(file)];
        for (const auto& v : checkSource(file, readFile(p))) broken += describe(v) + "\n";
    }
    EXPECT_TRUE(broken.empty()) << broken;
    // A walk that found nothing would pass the check above.
    for (const char* layer :
         {"main", "platform/app", "platform/web", "platform/host", "platform", "game", "content", "bot", "samples"})
        EXPECT_GT(filesPerLayer[layer], 0) << layer;
}

TEST(LayerRule, EachLayerMayIncludeOnlyWhatItUses) {
    struct Case {
        const char* file;
        const char* include;
        bool allowed;
    } cases[] = {
        // platform: its own headers and third-party ones, never the game's.
        {"src/platform/render/RenderSystem.cpp", "<SDL2/SDL.h>", true},
        {"src/platform/prefs/PrefStore.cpp", "<sqlite3.h>", true},
        {"src/platform/render/Camera.cpp", "\"platform/host/Screen.h\"", true},
        {"src/platform/render/Camera.cpp", "\"game/level/G_manager.h\"", false},
        {"src/platform/ui/UiSystem.cpp", "\"content/scenes/Scenes.h\"", false},
        {"src/platform/web/WebPlatform.cpp", "\"bot/Autopilot.h\"", false},
        // platform/app is the top: only it reaches into itself ...
        {"src/platform/app/Application.cpp", "\"platform/render/RenderSystem.h\"", true},
        {"src/platform/app/Application.cpp", "\"platform/host/RunReport.h\"", true},
        {"src/platform/render/RenderSystem.h", "\"platform/app/Options.h\"", false},
        {"src/platform/host/Url.cpp", "\"platform/app/Application.h\"", false},
        // ... and platform/host the floor the systems stand on.
        {"src/platform/host/Url.cpp", "\"platform/core/Log.h\"", true},
        {"src/platform/host/Url.cpp", "\"platform/host/BrowserPage.h\"", true},
        {"src/platform/host/EventPump.h", "\"platform/input/InputSystem.h\"", false},
        {"src/platform/host/Url.cpp", "\"platform/web/WebPlatform.h\"", false},
        // platform/web, the browser's back end, sits over the systems: they reach
        // the page through platform/host, and only the top includes it.
        {"src/platform/web/WebPlatform.cpp", "\"platform/render/RenderSystem.h\"", true},
        {"src/platform/web/WebPlatform.cpp", "\"platform/host/BrowserPage.h\"", true},
        {"src/platform/app/Application.cpp", "\"platform/web/WebPlatform.h\"", true},
        {"src/platform/render/RenderSystem.cpp", "\"platform/web/WebPlatform.h\"", false},
        {"src/platform/input/InputSystem.cpp", "\"platform/web/WebPlatform.h\"", false},
        {"src/platform/ui/UiSystem.cpp", "\"platform/web/WebPlatform.h\"", false},
        {"src/platform/prefs/PrefStore.cpp", "\"platform/web/WebPlatform.h\"", false},
        {"src/platform/web/WebPlatform.cpp", "\"platform/app/Application.h\"", false},
        {"src/game/level/G_manager.cpp", "\"platform/web/WebPlatform.h\"", false},
        // game: the standard library and platform below the top.
        {"src/game/level/G_manager.cpp", "<vector>", true},
        {"src/game/level/G_manager.cpp", "<cstdio>", true},
        {"src/game/level/G_manager.cpp", "\"platform/physics/Rigidbody.h\"", true},
        {"src/game/level/G_manager.cpp", "<SDL2/SDL.h>", false},
        {"src/game/level/G_manager.cpp", "<sqlite3.h>", false},
        {"src/game/level/G_manager.cpp", "<nlohmann/json.hpp>", false},
        {"src/game/level/G_manager.cpp", "\"content/gameplay/Town.h\"", false},
        {"src/game/level/G_manager.cpp", "\"bot/Autopilot.h\"", false},
        {"src/game/level/G_manager.cpp", "\"platform/app/Options.h\"", false},
        // Inside game, the ad wrappers reach neither the level nor the menu above them.
        {"src/game/level/G_manager.cpp", "\"game/ads/AdNetworkA.h\"", true},
        {"src/game/ads/AdNetworkA.cpp", "\"game/ads/RewardSink.h\"", true},
        {"src/game/ads/AdNetworkA.cpp", "\"game/level/G_manager.h\"", false},
        {"src/game/ads/AdManager.cpp", "\"game/menu/Menumanager.h\"", false},
        // The town's behaviours read the run manager; the followers it enables sit below both.
        {"src/game/world/CoinPickup.cpp", "\"game/level/G_manager.h\"", true},
        {"src/game/level/G_manager.cpp", "\"game/camera/followCar.h\"", true},
        {"src/game/level/G_manager.cpp", "\"game/world/CoinPickup.h\"", false},
        {"src/game/camera/followCar.cpp", "\"game/level/G_manager.h\"", false},
        // content and bot: game and platform, never each other.
        {"src/content/scenes/Scenes.h", "\"platform/app/Options.h\"", true},
        {"src/content/scenes/Scenes.cpp", "\"game/progress/PrefKeys.h\"", true},
        {"src/content/MenuConfig.cpp", "<nlohmann/json.hpp>", true},
        {"src/content/MenuConfig.cpp", "<SDL2/SDL.h>", false},
        {"src/content/scenes/Scenes.cpp", "\"bot/StartAutopilot.h\"", false},
        // Inside content: scenes over the menu over the gameplay scene over the links over the shared root.
        {"src/content/scenes/Scenes.cpp", "\"content/menu/MenuScene.h\"", true},
        {"src/content/menu/MenuScene.cpp", "\"content/gameplay/Town.h\"", true},
        {"src/content/gameplay/GameplayHud.cpp", "\"content/CrossPromotion.h\"", true},
        {"src/content/gameplay/GameplayHud.cpp", "\"content/menu/GaragePage.h\"", false},
        {"src/content/links/SliderFuelLink.cpp", "\"content/gameplay/Town.h\"", false},
        {"src/content/Strings.cpp", "\"content/scenes/Scenes.h\"", false},
        {"src/bot/Autopilot.cpp", "\"game/level/G_manager.h\"", true},
        {"src/bot/Autopilot.cpp", "\"content/gameplay/Town.h\"", false},
        {"src/bot/Autopilot.cpp", "<nlohmann/json.hpp>", false},
        // main.cpp wires the layers together; still no third-party header.
        {"src/main.cpp", "\"bot/StartAutopilot.h\"", true},
        {"src/main.cpp", "\"platform/app/Application.h\"", true},
        {"src/main.cpp", "<SDL2/SDL.h>", false},
        // samples: the engine layer only, and their own helpers beside them.
        {"samples/drive_car.cpp", "\"Sample.h\"", true},
        {"samples/Sample.cpp", "\"platform/app/PlatformSystems.h\"", true},
        {"samples/drive_car.cpp", "\"game/level/G_manager.h\"", false},
        {"samples/drive_car.cpp", "\"content/gameplay/Town.h\"", false},
        {"samples/drive_car.cpp", "<btBulletDynamicsCommon.h>", false},
        // A folder's private header: its own files only, not a neighbour's, a game file or a sample.
        {"src/platform/core/EngineFrame.cpp", "\"platform/core/EngineImpl.h\"", true},
        {"src/platform/physics/PhysicsBodies.cpp", "\"platform/physics/PhysicsSystemImpl.h\"", true},
        {"src/platform/core/Log.cpp", "\"platform/physics/PhysicsSystemImpl.h\"", false},
        {"src/platform/physics/PhysicsBodies.cpp", "\"platform/core/EngineImpl.h\"", false},
        {"src/game/level/G_manager.cpp", "\"platform/core/EngineImpl.h\"", false},
        {"src/main.cpp", "\"platform/core/EngineImpl.h\"", false},
        {"samples/drive_car.cpp", "\"platform/ui/UiSystemImpl.h\"", false},
        // Project headers by their path from src/, and by name.
        {"src/game/level/G_manager.cpp", "\"../content/scenes/Scenes.h\"", false},
        {"src/game/level/G_manager.cpp", "\"G_manager.h\"", false},
        {"src/game/level/G_manager.cpp", "HEADER_OF_THE_DAY", false},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("#pragma once\n\n  #  include ") + c.include + "  // why\n";
        const auto found = checkSource(c.file, text);
        if (c.allowed) {
            EXPECT_TRUE(found.empty()) << c.file << " " << c.include << ": " << (found.empty() ? "" : found[0].rule);
        } else {
            ASSERT_EQ(found.size(), 1u) << c.file << " " << c.include;
            EXPECT_EQ(found[0].line, 3) << c.include;
            EXPECT_EQ(found[0].file, c.file);
        }
    }
}

TEST(LayerRule, AViolationNamesFileLineHeaderAndRule) {
    const auto found = checkSource("src/game/world/CoinPickup.cpp",
                                   "#include \"game/world/CoinPickup.h\"\n#include <vector>\n#include <SDL2/SDL.h>\n"
                                   "#include \"content/scenes/Scenes.h\"\n");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(describe(found[0]),
              "src/game/world/CoinPickup.cpp:3: #include <SDL2/SDL.h>: only platform includes "
              "headers from outside src/ (game has the standard library and platform)");
    EXPECT_EQ(describe(found[1]),
              "src/game/world/CoinPickup.cpp:4: #include \"content/scenes/Scenes.h\": game includes nothing of content "
              "or bot");
}

TEST(LayerRule, AFileOutsideEveryLayerIsNamed) {
    EXPECT_EQ(layerOf("src/platform/host/Screen.h"), "platform/host");
    EXPECT_EQ(layerOf("src/platform/web/WebPlatform.cpp"), "platform/web");
    EXPECT_EQ(layerOf("src/platform/physics/Rigidbody.h"), "platform");
    EXPECT_EQ(layerOf("src/main.cpp"), "main");
    EXPECT_EQ(layerOf("samples/crowd.cpp"), "samples");
    EXPECT_EQ(layerOf("src/tools/Thing.cpp"), "");
    EXPECT_EQ(checkSource("src/tools/Thing.cpp", "#include <vector>\n").size(), 1u);
}

}  // namespace
