/*
 * Picks one of a store page's two addresses by a platform test settled at compile time; two empty
 * addresses give an empty result.
 */
#include "platform/host/StoreLink.h"

namespace curbside {

bool hasStoreApp() {
#if defined(__ANDROID__)
    return true;
#else
    return false;
#endif
}

std::string storeAddress(const StoreLink& link) {
    if (hasStoreApp() && !link.store.empty()) return link.store;
    return link.web.empty() ? link.store : link.web;
}

}  // namespace curbside
