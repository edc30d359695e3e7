// The engine's object lists: look-ups by tag through the tag index must find
// exactly what a walk of every object finds, and objects leave the lists in
// O(1) without the order of the others changing.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/InstanceList.h"

namespace curbside {
namespace {

const char* const kTags[] = {"Untagged", "pick", "drop", "Player"};

// What the look-ups must return: a walk of every object in list order.
std::vector<GameObject*> walkWithTag(Engine& e, std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* o : e.allObjects())
        if (o->tag == tag && o->activeInHierarchy()) out.push_back(o);
    return out;
}

TEST(ObjectLists, TagLookUpsMatchAWalkOfEveryObjectThroughChurn) {
    Engine engine;
    std::mt19937 rng(7);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    int made = 0;
    for (int step = 0; step < 1500; ++step) {
        std::vector<GameObject*> live = engine.allObjects();
        const int what = live.empty() ? 0 : pick(7);
        if (what == 0 || live.size() < 6) {
            // A new object, sometimes under another, sometimes tagged at once.
            Transform* parent =
                !live.empty() && pick(2) ? &live[pick(static_cast<int>(live.size()))]->transform() : nullptr;
            GameObject* o = createObject("o" + std::to_string(made++), parent);
            if (pick(2)) o->tag = kTags[pick(4)];
        } else if (what == 1 || what == 2) {
            live[pick(static_cast<int>(live.size()))]->tag = kTags[pick(4)];  // often an old object
        } else if (what == 3) {
            GameObject* o = live[pick(static_cast<int>(live.size()))];
            o->setActive(!o->activeSelf());
        } else if (what == 4) {
            destroy(live[pick(static_cast<int>(live.size()))]);
            if (pick(2)) destroy(live[pick(static_cast<int>(live.size()))]);  // several in one frame
        } else if (what == 5 && pick(8) == 0) {
            GameObject* o = live[pick(static_cast<int>(live.size()))];
            engine.keepAcrossSceneLoads(o);
        } else {
            engine.frame(1.0f / 60);
        }
        if (step % 3 == 0) engine.frame(1.0f / 60);
        for (const char* tag : kTags) {
            const std::vector<GameObject*> want = walkWithTag(engine, tag);
            ASSERT_EQ(engine.findObjectsWithTag(tag), want) << "step " << step << " tag " << tag;
            ASSERT_EQ(engine.findWithTag(tag), want.empty() ? nullptr : want.front()) << "step " << step;
        }
    }
}

TEST(ObjectLists, DestroyingKeepsTheOrderOfTheRestAndLaterOnesNoLongerFindTheGone) {
    struct Seen {
        GameObject* tagged = reinterpret_cast<GameObject*>(1);
        GameObject* named = reinterpret_cast<GameObject*>(1);
        size_t count = 0;
    } seen;
    struct Asker : Behaviour {
        Seen* seen = nullptr;
        void onDestroy() override {
            seen->tagged = findWithTag("pick");
            seen->named = findObject("first");
            seen->count = Engine::current().allObjects().size();
        }
    };
    Engine engine;
    std::vector<GameObject*> made;
    for (int i = 0; i < 8; ++i) made.push_back(createObject(i == 0 ? "first" : "o" + std::to_string(i)));
    made[0]->tag = "pick";
    made[5]->tag = "pick";
    createObject("child", &made[3]->transform());
    made[6]->addComponent<Asker>()->seen = &seen;
    engine.frame(1.0f / 60);
    // The first goes before the asker, which looks while the same frame's removals are under way.
    destroy(made[0]);
    destroy(made[3]);  // and its child with it
    destroy(made[6]);
    engine.frame(1.0f / 60);
    EXPECT_EQ(seen.tagged, made[5]) << "the first tagged object went earlier in the same frame";
    EXPECT_EQ(seen.named, nullptr);
    EXPECT_EQ(seen.count, 6u) << "the asker itself is still there, the three gone are not";
    std::vector<GameObject*> want{made[1], made[2], made[4], made[5], made[7]};
    EXPECT_EQ(engine.allObjects(), want);
    EXPECT_EQ(findWithTag("pick"), made[5]);
    GameObject* late = createObject("late");
    late->tag = "pick";
    made[2]->tag = "pick";
    EXPECT_EQ(findWithTag("pick"), made[2]) << "an older object tagged later still comes first";
    EXPECT_EQ(findObjectsWithTag("pick"), (std::vector<GameObject*>{made[2], made[5], late}));
    want.push_back(late);
    EXPECT_EQ(engine.allObjects(), want);
    EXPECT_EQ(findObject("child"), nullptr);
}

struct Item {
    int id = 0;
    size_t slot = 0;
};

TEST(ObjectLists, OrderedInstanceListKeepsCreationOrderThroughRemovals) {
    OrderedInstanceList<Item, &Item::slot> list;
    std::vector<Item> items(10);
    for (int i = 0; i < 10; ++i) {
        items[static_cast<size_t>(i)].id = i;
        list.add(&items[static_cast<size_t>(i)]);
    }
    auto ids = [&] {
        std::vector<int> out;
        for (Item* p : list.items()) out.push_back(p->id);
        return out;
    };
    // Removals with no read in between, past the half that closes the holes at once.
    for (int i : {1, 3, 4, 6, 7, 8}) list.remove(&items[static_cast<size_t>(i)]);
    list.remove(&items[9]);  // its slot must have followed the closing of the holes
    EXPECT_EQ(ids(), (std::vector<int>{0, 2, 5}));
    list.remove(&items[2]);
    Item extra{10};
    list.add(&extra);
    EXPECT_EQ(ids(), (std::vector<int>{0, 5, 10}));
    list.remove(&items[0]);
    list.remove(&extra);
    EXPECT_EQ(ids(), (std::vector<int>{5}));
}

}  // namespace
}  // namespace curbside
