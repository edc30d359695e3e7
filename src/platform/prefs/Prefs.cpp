/*
 * Holds the store in a function-local static built on first use; replacing it destroys the old
 * one, so references from store() then dangle.
 */
#include "platform/prefs/Prefs.h"

#include <utility>

namespace curbside {
namespace {
std::unique_ptr<PrefStore>& current() {
    static std::unique_ptr<PrefStore> store = std::make_unique<PrefStore>();
    return store;
}
}  // namespace

PrefStore& Prefs::store() { return *current(); }

void Prefs::setStore(std::unique_ptr<PrefStore> store) {
    current() = store ? std::move(store) : std::make_unique<PrefStore>();
}

}  // namespace curbside
