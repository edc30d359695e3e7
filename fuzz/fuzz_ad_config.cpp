// ads.json: any bytes give a configuration, never a crash.
#include "FuzzSupport.h"
#include "platform/ads_sdk/AdConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    curbside::fuzz::quietLog();
    const curbside::AdConfig cfg = curbside::parseAdConfig(curbside::fuzz::text(data, size));
    (void)cfg;
    return 0;
}
