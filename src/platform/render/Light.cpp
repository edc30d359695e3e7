/*
 * Keeps a list of the existing lights in construction order, joined in the constructor and left in
 * the destructor; active() returns the first that is enabled and in a live scene, or null.
 */
#include "platform/render/Light.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace curbside {

namespace {
// Built on first use, so it exists before any light joins it.
std::vector<Light*>& registry() {
    static std::vector<Light*> list;
    return list;
}
}  // namespace

Light::Light() { registry().push_back(this); }
Light::~Light() { std::erase(registry(), this); }
const std::vector<Light*>& Light::all() { return registry(); }

Vec3 Light::direction() const { return transform().forward().normalized(); }

Light* Light::active() {
    for (Light* l : registry())
        if (l->isActiveAndEnabled() && l->gameObject().scene() && l->gameObject().scene()->live()) return l;
    return nullptr;
}

}  // namespace curbside
