// The --input-script reader: any bytes give either commands or one error line.
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/input/ScriptedInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    curbside::fuzz::quietLog();
    const auto parsed = curbside::ScriptedInput::parse(curbside::fuzz::text(data, size), "fuzz.txt");
    // Either an error or commands, never both; stamps never go backwards.
    if (!parsed.error.empty() && !parsed.commands.empty()) std::abort();
    for (std::size_t i = 1; i < parsed.commands.size(); ++i)
        if (parsed.commands[i].time < parsed.commands[i - 1].time) std::abort();
    if (parsed.error.find('\n') != std::string::npos) std::abort();
    return 0;
}
