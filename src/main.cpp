/*
 * Joins the game's content to the platform layer: the hooks are filled first, then handed with the
 * command line to runApplication, whose result becomes the exit code.
 */
#include "bot/StartAutopilot.h"
#include "content/scenes/Scenes.h"
#include "content/Strings.h"
#include "content/gameplay/LevelCheck.h"
#include "platform/app/Application.h"

int main(int argc, char** argv) {
    curbside::GameHooks hooks;
    hooks.registerScenes = curbside::content::registerScenes;
    hooks.startScene = curbside::content::startScene;
    // Called here, so its result exists before runApplication starts.
    hooks.limits = curbside::content::optionLimits();
    hooks.texts = curbside::content::strings::allTexts;
    hooks.checkLevels = curbside::content::runLevelCheck;
    hooks.afterStart = [](curbside::Engine& engine, const curbside::AppOptions& options) {
        // Without the autoplay option the bot is never started from here.
        if (options.autoplay) curbside::bot::startAutopilot(engine, options);
    };
    return curbside::runApplication(argc, argv, hooks);
}
