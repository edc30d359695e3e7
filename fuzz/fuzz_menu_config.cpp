// menu.json: whatever it holds, the menu gets four plain prices.
#include <cstdlib>

#include "FuzzSupport.h"
#include "content/MenuConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    curbside::fuzz::quietLog();
    const curbside::content::MenuConfig cfg = curbside::content::parseMenuConfig(curbside::fuzz::text(data, size));
    for (const std::string& price : cfg.vehiclePrices)
        for (char c : price)
            if (c < '0' || c > '9') std::abort();
    return 0;
}
