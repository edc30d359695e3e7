/*
 * Moves bodies into a trigger box at (100, 0, 100) and checks how the finish point passes each
 * entry on to the run manager. Two of the tests place plain rigidbodies inside the box one after
 * the other, to separate what happens once per level from what happens on each entry. The third
 * moves the player's car in with isDropOnce set, which turns the finish into a drop-off. In each
 * test the level has to be started and the scene run for two frames before anything enters.
 */
#include "GManagerScene.h"

#include "game/level/Finishpoint.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"

using namespace curbside;
using namespace curbside::test;

namespace {

class FinishpointTest : public GManagerScene {
protected:
    GameObject* finish = nullptr;

    // The box is 6 by 4 by 6 units and a trigger, so bodies pass into it instead of being stopped.
    // The AudioSource goes on before the Finishpoint, so it is already there when the behaviour is
    // added.
    void addFinish() {
        finish = createObject("Finish");
        finish->transform().setPosition({100, 0, 100});
        auto* box = finish->addComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {6, 4, 6};
        finish->addComponent<AudioSource>();
        finish->addComponent<Finishpoint>();
    }
    // Gravity is off so that a body stays where the test puts it while frames run; the scene would
    // otherwise let it drop away from the finish between two checks.
    GameObject* addBody(Vec3 at) {
        GameObject* b = createObject("Body");
        b->transform().setPosition(at);
        auto* rb = b->addComponent<Rigidbody>();
        rb->useGravity = false;
        b->addComponent<BoxCollider>();
        return b;
    }
};

TEST_F(FinishpointTest, TwoEntriesCompleteTheLevelOnceAndTheFinishGoes) {
    startLevel(2);
    chooseSteering();
    addFinish();
    // The Ref turns false once the object is destroyed, which lets the last checks ask whether the
    // finish still exists. The raw pointer could not tell.
    Ref<GameObject> finishRef = finish;
    GameObject* a = addBody({100, 0, 80});
    GameObject* b = addBody({100, 0, 60});
    frames(2);
    ASSERT_TRUE(finishRef->getComponent<Finishpoint>()->playsound);
    EXPECT_FALSE(s.gm->isComplete);

    a->transform().setPosition({100, 0, 100});
    frames(3);
    EXPECT_EQ(Log::count("LevelComplete"), 1);
    run(0.5f);
    b->transform().setPosition({101, 0, 101});
    frames(3);
    EXPECT_TRUE(s.gm->isComplete) << "the second entry raises the request again";
    // Now about 1.5 s after the first entry and 1 s after the second: the finish must still be
    // there, and the reward must have been given once, not twice.
    run(1.0f);
    EXPECT_EQ(Log::count("LevelComplete"), 1);
    EXPECT_EQ(G_manager::levelCount, 1);
    EXPECT_EQ(Prefs::getInt("Cash"), 500);
    EXPECT_TRUE(finishRef);

    run(1.5f);  // 2 s after the second entry
    EXPECT_FALSE(finishRef) << "the finish point removes itself";
    EXPECT_EQ(Log::count("LevelComplete"), 1);
}

// With the passenger aboard the line is where they get out: the car is held
// as at a full drop-off zone and the level is not complete on entry; the
// run manager's drop-off fade follows and the passenger is let out.
TEST_F(FinishpointTest, WithThePassengerAboardTheLineIsTheDropOffNotTheEnd) {
    startLevel(10);
    chooseSteering();
    addFinish();
    frames(2);
    s.gm->isDropOnce = true;  // Pickupdone: the passenger is aboard
    // Read before the car enters, because the entry overwrites the body's drag with 500 and the
    // run manager keeps the old value.
    const float drag = carBody()->drag;
    G_manager::car->transform().setPosition({100, 0.5f, 100});
    frames(3);
    EXPECT_FALSE(s.gm->isComplete) << "completed as the car entered, with the passenger still inside";
    EXPECT_TRUE(s.gm->isAnimation) << "the drop-off starts";
    EXPECT_FALSE(carController()->enabled()) << "the car is held for the drop-off";
    EXPECT_EQ(carBody()->drag, 500);
    EXPECT_EQ(s.gm->drag, drag) << "the drag from before is kept for later";
    run(3.0f);  // the fade and Dropdone's 2 s
    EXPECT_TRUE(s.gm->isDropAnim) << "the passenger is getting out";
    EXPECT_FALSE(s.gm->isDropOnce);
    EXPECT_EQ(Log::count("LevelComplete"), 0) << "only the passenger's SetComplete ends the level";
}

TEST_F(FinishpointTest, EveryEntryPlaysTheFinishSoundFromItsStart) {
    engine->addSystem(std::make_unique<AudioSystem>(AudioSettings{.headless = true}));
    startLevel(2);
    chooseSteering();
    addFinish();
    AudioSource* sound = finish->getComponent<AudioSource>();
    // 48000 * 5 samples on one channel at 48000 Hz make 5 s, so the clip is still playing when the
    // second body arrives about 1 s in.
    sound->clip = AudioClip::create("finish", 48000, 1, std::vector<float>(48000 * 5, 0.1f));
    GameObject* a = addBody({100, 0, 80});
    GameObject* b = addBody({100, 0, 60});
    frames(2);
    ASSERT_FALSE(sound->isPlaying());

    a->transform().setPosition({100, 0, 100});
    frames(3);
    ASSERT_TRUE(sound->isPlaying());
    run(1.0f);
    const float intoFirst = sound->time();
    ASSERT_GT(intoFirst, 0.8f);

    b->transform().setPosition({101, 0, 101});
    frames(3);
    EXPECT_TRUE(sound->isPlaying());
    // Three frames after a restart the position is close to 0; a sound that had merely gone on
    // would be past the 0.8 s already reached.
    EXPECT_LT(sound->time(), 0.2f) << "the second entry plays the sound again from its start";
}

}  // namespace
