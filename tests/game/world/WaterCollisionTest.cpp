// Water volumes in the level run manager's test scene, with real physics:
// bodies fall into a trigger, the splash plays and the level fails.
#include <gtest/gtest.h>

#include <string>

#include "game/level/GManagerScene.h"
#include "game/world/Water_collision.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSystem.h"

namespace curbside::test {
namespace {

class WaterCollisionTest : public GManagerScene {
protected:
    void SetUp() override {
        GManagerScene::SetUp();
        Water_collision::playsound = nullptr;
        engine->addSystem(std::make_unique<AudioSystem>(true));
    }
    void TearDown() override {
        Water_collision::playsound = nullptr;
        GManagerScene::TearDown();
    }

    /// A pond: a flat trigger box with its own splash source.
    AudioSource* pond(const std::string& name, Vec3 at, const char* clip) {
        GameObject* w = createObject(name);
        w->transform().setPosition(at);
        auto* box = w->addComponent<BoxCollider>();
        box->size = {10, 2, 10};
        box->isTrigger = true;
        auto* src = w->addComponent<AudioSource>();
        src->clip = AudioLibrary::get(clip);
        w->addComponent<Water_collision>();
        return src;
    }
    /// A body that drops from 6 m above `at`.
    GameObject* faller(const std::string& name, const std::string& tag, Vec3 at) {
        GameObject* o = createObject(name);
        o->tag = tag;
        o->transform().setPosition(at + Vec3{0, 6, 0});
        o->addComponent<Rigidbody>()->mass = 800;
        o->addComponent<BoxCollider>()->size = {1.8f, 1.2f, 4};
        return o;
    }
};

TEST_F(WaterCollisionTest, AnythingFallingInSplashesAndFailsTheLevel) {
    for (const char* tag : {"Player", "Traffic_Car", "Untagged"}) {
        SCOPED_TRACE(tag);
        startLevel(1);
        chooseSteering();
        const Vec3 at{80, 0, 80};
        AudioSource* splash = pond("Water", at, AudioLibrary::kSplash);
        frames(2);
        EXPECT_EQ(Water_collision::playsound.get(), splash);
        EXPECT_FALSE(splash->isPlaying());

        faller("Falling", tag, at);
        for (int i = 0; i < 300 && !s.gm->islevel_failed; ++i) frames(1);
        ASSERT_TRUE(s.gm->islevel_failed);
        EXPECT_FALSE(s.gm->isLevelFailed);  // taken up by the run manager
        EXPECT_TRUE(splash->isPlaying());
        EXPECT_FALSE(s.failedPanel->activeSelf());
        run(1.1f);
        EXPECT_TRUE(s.failedPanel->activeSelf());
        EXPECT_FALSE(s.gamePlay->activeSelf());
    }
}

TEST_F(WaterCollisionTest, NothingHappensUntilSomethingEnters) {
    startLevel(1);
    chooseSteering();
    const Vec3 at{80, 0, 80};
    AudioSource* splash = pond("Water", at, AudioLibrary::kSplash);
    GameObject* beside = faller("Beside", "Traffic_Car", at + Vec3{12, 0, 0});  // lands next to the pond
    run(3);
    EXPECT_LT(beside->transform().position().y, 2.0f);  // it did come down
    EXPECT_FALSE(s.gm->islevel_failed);
    EXPECT_FALSE(s.gm->isLevelFailed);
    EXPECT_FALSE(splash->isPlaying());
}

TEST_F(WaterCollisionTest, EveryPondPlaysTheSoundOfThePondThatStartedLast) {
    startLevel(1);
    chooseSteering();
    const Vec3 first{80, 0, 80}, second{-80, 0, 80};
    AudioSource* a = pond("PondA", first, AudioLibrary::kSplash);
    frames(1);
    AudioSource* b = pond("PondB", second, AudioLibrary::kCrash);
    frames(1);
    ASSERT_EQ(Water_collision::playsound.get(), b);

    faller("Falling", "Player", first);  // into the pond that started first
    for (int i = 0; i < 300 && !s.gm->islevel_failed; ++i) frames(1);
    ASSERT_TRUE(s.gm->islevel_failed);
    EXPECT_TRUE(b->isPlaying());
    EXPECT_FALSE(a->isPlaying());
}

}  // namespace
}  // namespace curbside::test
