/*
 * Gives engine tests a behaviour that logs its lifecycle calls as "id.call", so the order across
 * several objects can be compared as one list.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace curbside::test {

// Records every lifecycle call it receives into a shared journal.
class Recorder : public Behaviour {
public:
    // Not owned, and written to as late as onDestroy, so it must outlive the recorder. Null
    // records nothing.
    std::vector<std::string>* journal = nullptr;
    std::string id = "r";
    void note(const std::string& what) {
        if (journal) journal->push_back(id + "." + what);
    }
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
};

}  // namespace curbside::test
