/*
 * Clicks a control through the engine's UI system; without one, records a nonfatal test failure
 * and returns false.
 */
#include "support/Harness.h"

#include "platform/ui/UiSystem.h"

namespace curbside::testing {

bool SteppedEngine::click(std::string_view name) {
    UiSystem* ui = engine ? engine->system<UiSystem>() : nullptr;
    if (!ui) {
        ADD_FAILURE() << "click " << name << ": the engine has no UI system";
        return false;
    }
    return ui->clickByName(name);
}

}  // namespace curbside::testing
