// The command line: arguments split at NUL bytes; every vector parses or names its mistake.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "content/scenes/Scenes.h"
#include "platform/app/Options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    curbside::fuzz::quietLog();
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) args.emplace_back();
        else args.back() += static_cast<char>(data[i]);
    }
    const curbside::ParseResult r = curbside::parseOptions(args, curbside::content::optionLimits());
    (void)r;
    return 0;
}
