#include "bot/StartAutopilot.h"

#include <cstdlib>
#include <string>

#include "bot/Autopilot.h"
#include "platform/core/Log.h"

namespace curbside::bot {

void startAutopilot(Engine& engine, const AppOptions& options) {
    Autopilot* a = attachAutopilot(engine);
    // CURBSIDE_BOT_TRACE=1 prints the plan and the car's progress, for tuning the driving.
    if (const char* t = std::getenv("CURBSIDE_BOT_TRACE"); t && *t && *t != '0') a->trace = true;
    // CURBSIDE_BOT_MENU=0 leaves the menu to the player: the autopilot drives once a level is chosen.
    if (const char* m = std::getenv("CURBSIDE_BOT_MENU"); m && *m == '0') a->playMenu = false;
    a->sessionLevels = options.session;
    if (options.session > 0) Log::info("autopilot: a session of levels 1 to " + std::to_string(options.session));
    else
        Log::info(options.level > 0 ? "autopilot: playing level " + std::to_string(options.level)
                                    : std::string("autopilot: starting from the menu"));
}

}  // namespace curbside::bot
