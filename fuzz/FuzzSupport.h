#pragma once
// Shared by the fuzz targets: the game's log is kept quiet and emptied after
// every input, so a long run neither floods the terminal nor grows.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/Log.h"

namespace curbside::fuzz {

inline void quietLog() {
    static const bool once = [] {
        Log::setEcho(false);
        return true;
    }();
    (void)once;
    Log::clear();
}

inline std::string text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace curbside::fuzz
