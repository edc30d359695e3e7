/*
 * Translates between key names and SDL scancodes in both directions, reporting failure as -1 one
 * way and as an empty string the other.
 */
#include "platform/input/KeyNames.h"

#include <SDL2/SDL.h>

namespace curbside {

static_assert(KeyNames::kCount == SDL_NUM_SCANCODES, "key codes are the platform's scancodes");

int KeyNames::code(std::string_view name) {
    if (name.empty() || name.size() > 64) return -1;
    std::string copy(name);  // the platform wants a terminated string
    SDL_Scancode sc = SDL_GetScancodeFromName(copy.c_str());
    if (sc == SDL_SCANCODE_UNKNOWN) return -1;
    return static_cast<int>(sc);
}

std::string KeyNames::name(int code) {
    // Code 0 is SDL_SCANCODE_UNKNOWN, so it is refused along with the negatives.
    if (code <= 0 || code >= kCount) return {};
    const char* n = SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
    return n ? n : "";
}

}  // namespace curbside
