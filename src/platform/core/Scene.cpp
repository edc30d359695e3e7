// The scene object lists: creation order with holes closed at the end of the frame, the tag index, and the engine's look-ups over both lists.
#include "platform/core/EngineImpl.h"

#include <algorithm>

namespace curbside {

namespace {
constexpr std::string_view kUntagged = "Untagged";  // most objects: not worth an index entry
}  // namespace

Scene::~Scene() {
    // Links are cut first so objects can be freed in any order.
    tagged_.clear();
    for (auto& o : objects_) {
        if (!o) continue;
        o->listed_ = false;
        o->transform_->parent_ = nullptr;
        o->transform_->children_.clear();
    }
    objects_.clear();
}

// Holes are skipped, and the roots come out in creation order.
std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o && !o->transform().parent()) out.push_back(o.get());
    return out;
}

// Stores the slot number in the object, read before the push while size() still equals it, so
// take() needs no search. indexTag() sorts by sceneOrder_, which is not set here and must already
// be right.
void Scene::add(std::unique_ptr<GameObject> obj) {
    GameObject* raw = obj.get();
    raw->scene_ = this;
    raw->sceneIndex_ = objects_.size();
    raw->listed_ = true;
    objects_.push_back(std::move(obj));
    indexTag(raw);
}

// Hands ownership to the caller and leaves a null in the slot. Other objects keep their
// sceneIndex_, and every walk of objects_ has to skip nulls until compact() runs.
std::unique_ptr<GameObject> Scene::take(GameObject* obj) {
    CURBSIDE_ASSERT(obj->listed_ && obj->scene_ == this && obj->sceneIndex_ < objects_.size() &&
                        objects_[obj->sceneIndex_].get() == obj,
                    "an object is taken out of the scene that lists it, from its own place");
    untag(obj);
    obj->listed_ = false;
    ++holes_;
    return std::move(objects_[obj->sceneIndex_]);
}

// Slides the remaining objects down over the holes without changing their order. For A, null, C,
// the object C moves to slot 1, w ends at 2, and 3 - 2 matches the one hole counted.
void Scene::compact() {
    if (holes_ == 0) return;
    size_t w = 0;
    for (size_t r = 0; r < objects_.size(); ++r) {
        if (!objects_[r]) continue;
        // Set before the move, which leaves objects_[r] null.
        objects_[r]->sceneIndex_ = w;
        if (w != r) objects_[w] = std::move(objects_[r]);
        ++w;
    }
    CURBSIDE_ASSERT(objects_.size() - w == holes_, "every hole in the list is one object taken out");
    objects_.resize(w);
    holes_ = 0;
}

// An object given a tag late still lands by age: with orders 1 and 5 listed, order 3 goes between
// them.
void Scene::indexTag(GameObject* obj) {
    if (obj->tag == kUntagged) return;
    auto& list = tagged_.try_emplace(obj->tag.str()).first->second;
    // Kept in list order, which is creation order, so a look-up finds what a walk of the list would.
    auto at = std::upper_bound(list.begin(), list.end(), obj->sceneOrder_,
                               [](uint64_t order, const GameObject* o) { return order < o->sceneOrder_; });
    list.insert(at, obj);
}

// The list is chosen by the tag the object carries now, so this has to run before the tag changes.
void Scene::untag(GameObject* obj) {
    if (obj->tag == kUntagged) return;
    auto it = tagged_.find(obj->tag.str());
    if (it != tagged_.end()) std::erase(it->second, obj);
}

// Null tells the caller to walk the objects itself; an empty list means that nothing carries the
// tag. The list is the live one, so tagging or untagging objects changes it under the caller.
const std::vector<GameObject*>* Scene::tagged(std::string_view tag) const {
    if (tag == kUntagged) return nullptr;
    static const std::vector<GameObject*> none;
    auto it = tagged_.find(tag);
    return it == tagged_.end() ? &none : &it->second;
}

std::vector<GameObject*> Engine::allObjects() const {
    std::vector<GameObject*> out;
    for (Scene* s : {active_.get(), persistent_.get()})
        for (auto& o : s->objects_)
            if (o) out.push_back(o.get());
    return out;
}

// The active scene is searched before the persistent one, so its match wins even over an older
// object. An indexed tag with no active holder moves straight on to the next scene, since a walk
// would find nothing more.
GameObject* Engine::findWithTag(std::string_view tag) const {
    for (Scene* s : {active_.get(), persistent_.get()}) {
        if (const auto* list = s->tagged(tag)) {
            for (GameObject* o : *list)
                if (o->activeInHierarchy()) return o;
            continue;
        }
        for (auto& o : s->objects_)
            if (o && o->tag == tag && o->activeInHierarchy()) return o.get();
    }
    return nullptr;
}

std::vector<GameObject*> Engine::findObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (Scene* s : {active_.get(), persistent_.get()}) {
        if (const auto* list = s->tagged(tag)) {
            for (GameObject* o : *list)
                if (o->activeInHierarchy()) out.push_back(o);
            continue;
        }
        for (auto& o : s->objects_)
            if (o && o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
    }
    return out;
}

// Names have no index, so this walks both scenes. Among equal names the earliest created active
// object of the active scene wins.
GameObject* Engine::find(std::string_view name) const {
    for (Scene* s : {active_.get(), persistent_.get()})
        for (auto& o : s->objects_)
            if (o && o->name == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* Engine::findIncludingInactive(std::string_view name) const {
    for (Scene* s : {active_.get(), persistent_.get()})
        for (auto& o : s->objects_)
            if (o && o->name == name) return o.get();
    return nullptr;
}

}  // namespace curbside
