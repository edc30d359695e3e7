/*
 * Hands out slot numbers for weak handles and counts how often each slot has been given back. A
 * handle stays good while the generation it copied equals the slot's.
 */
#include "platform/core/Handle.h"

#include "platform/core/Assert.h"

namespace curbside {
namespace {
struct Table {
    std::vector<uint32_t> generations{1};  // slot 0 is never handed out
    std::vector<uint32_t> freeSlots;
};
Table& table() {
    // Built on first use, so objects created during static initialisation can already take slots.
    static Table t;
    return t;
}
}  // namespace

uint32_t HandleTable::acquire() {
    Table& t = table();
    // Freed slots are reused, last freed first, with their raised generation: slot 5 released at
    // generation 1 comes back at 2.
    if (!t.freeSlots.empty()) {
        uint32_t s = t.freeSlots.back();
        t.freeSlots.pop_back();
        return s;
    }
    t.generations.push_back(1);
    return static_cast<uint32_t>(t.generations.size() - 1);
}

void HandleTable::release(uint32_t slot) {
    Table& t = table();
    CURBSIDE_ASSERT(slot != 0 && slot < t.generations.size(), "only a slot handed out is given back");
    ++t.generations[slot];  // every Ref to the old occupant now reads null
    t.freeSlots.push_back(slot);
}

uint32_t HandleTable::generation(uint32_t slot) { return table().generations[slot]; }

}  // namespace curbside
