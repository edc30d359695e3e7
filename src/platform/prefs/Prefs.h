#pragma once
// The game's one preference store, reachable from any behaviour of any scene:
// the store is the only thing the menu and the gameplay scene share, so every
// scene must see the same one. Until the app installs its file-backed store,
// a memory-only store stands in (tests, headless runs without a data folder).
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/prefs/PrefStore.h"

namespace curbside {

class Prefs {
public:
    /// The store in use.
    static PrefStore& store();
    /// Puts `store` in use for the rest of the run (or until replaced); a null
    /// pointer puts a fresh memory-only store in use.
    static void setStore(std::unique_ptr<PrefStore> store);

    static bool hasKey(std::string_view key) { return store().hasKey(key); }
    /// 0 when the key has never been set.
    static std::int32_t getInt(std::string_view key) { return store().getInt(key); }
    static void setInt(std::string_view key, std::int32_t value) { store().setInt(key, value); }
    static void flush() { store().flush(); }
    /// Groups the writes of one player action into one commit on the store in
    /// use: `const auto batch = Prefs::batch();` before the first write.
    static PrefStore::Batch batch() { return PrefStore::Batch(store()); }
};

}  // namespace curbside
