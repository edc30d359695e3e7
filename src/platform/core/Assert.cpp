#include "platform/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace curbside {

void assertionFailed(const char* file, int line, const char* condition, const char* why) {
    // Straight to stderr, not through the log: the process is about to stop
    // and the log's own state may be what is broken.
    std::fprintf(stderr, "%s:%d: assertion failed: %s: %s\n", file, line, condition, why);
    std::fflush(stderr);
    std::abort();
}

}  // namespace curbside
