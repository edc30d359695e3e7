// gamecontrollerdb.txt: whatever it holds, every line kept is one SDL can be
// handed (a GUID, a name and bindings), and a lookup of its GUID finds it.
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "platform/input/ControllerMappings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    curbside::fuzz::quietLog();
    curbside::ControllerMappings m;
    const std::string text = curbside::fuzz::text(data, size);
    m.loadText(text, "fuzz");
    if (m.size() > (text.size() + 1) / 36) std::abort();  // each kept line: a GUID, two commas, a binding, a line break
    std::size_t at = 0;
    while ((at = text.find(',', at)) != std::string::npos) {
        if (at >= 32) {
            const std::string guid = text.substr(at - 32, 32);
            if (const std::string* line = m.find(guid);
                line && (line->size() < 35 || line->find('\n') != std::string::npos))
                std::abort();
        }
        ++at;
    }
    return 0;
}
