#include "platform/core/SanitizerSupport.h"

#if defined(__SANITIZE_ADDRESS__)
#define CURBSIDE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CURBSIDE_ASAN 1
#endif
#endif

#ifdef CURBSIDE_ASAN
#include <dlfcn.h>
#include <cstddef>
#include <link.h>
#endif

namespace curbside {

void keepLoadedLibrariesForLeakReports() {
#ifdef CURBSIDE_ASAN
    // One more reference to each, never dropped: dlclose then leaves it mapped.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

}  // namespace curbside
