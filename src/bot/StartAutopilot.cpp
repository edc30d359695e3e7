#include "bot/StartAutopilot.h"

#include "bot/Autopilot.h"
#include "platform/core/Log.h"

namespace curbside::bot {

void startAutopilot(Engine& engine, const AppOptions& options) {
    Autopilot* a = attachAutopilot(engine);
    Log::info(options.level > 0 ? "autopilot: playing level " + std::to_string(options.level)
                                : std::string("autopilot: starting from the menu"));
    (void)a;
}

} // namespace curbside::bot
