// input.json: a bad file keeps the bindings usable and every warning on one line.
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/input/InputBindings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    curbside::fuzz::quietLog();
    curbside::InputBindings bindings;
    bindings.loadText(curbside::fuzz::text(data, size), "input.json");
    for (const curbside::LogLine& line : curbside::Log::lines())
        for (char c : line.text)
            if (static_cast<unsigned char>(c) < 0x20) std::abort();  // escaped before the log
    return 0;
}
