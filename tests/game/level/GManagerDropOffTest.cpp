/*
 * Checks the level run manager's side of the drop-off: two flags raised together start a fade that
 * must run once, and two seconds after it ends the passenger is switched back on. The fixture adds
 * a switched-off passenger to the gameplay scene after startLevel has loaded it. The tests then
 * raise flags on s.gm, step frames and read the outcome from the fade image, the figure, the car's
 * controller and the manager's own flags.
 */
#include "GManagerScene.h"

#include "game/level/Character_Animation.h"
#include "platform/render/SkinnedMeshRenderer.h"

using namespace curbside;
using namespace curbside::test;

namespace {

// The passenger as it stands after boarding: behaviour off, figure hidden,
// fade image off.
class GManagerDropOff : public GManagerScene {
protected:
    Character_Animation* passenger = nullptr;
    SkinnedMeshRenderer* figure = nullptr;
    Image* fade = nullptr;

    void addPassenger() {
        fade = createObject("Fade")->addComponent<Image>();
        fade->color = Color::black(0);
        fade->setEnabled(false);
        GameObject* p = createObject("Passenger");
        passenger = p->addComponent<Character_Animation>();
        passenger->fadingImage = fade;
        GameObject* body = createObject("Body", &p->transform());
        figure = body->addComponent<SkinnedMeshRenderer>();
        figure->setEnabled(false);
        passenger->setEnabled(false);
    }
};

TEST_F(GManagerDropOff, FadeRunsOnceThenThePassengerGetsOutTwoSecondsLater) {
    startLevel(1);
    chooseSteering();
    addPassenger();
    frames(1);
    ASSERT_EQ(Character_Animation::Instance(), passenger);

    s.gm->isDropOnce = true;
    s.gm->isAnimation = true;
    frames(1);
    EXPECT_FALSE(carController()->enabled()) << "the vehicle stops taking input";
    EXPECT_TRUE(fade->enabled());
    EXPECT_TRUE(s.gm->isdone);

    // Alpha climbs by frame time + 0.04 each frame and never passes 1.
    std::vector<float> alphas{fade->color.a};
    for (int i = 0; i < 30; ++i) {
        frames(1);
        // Only changed values are kept, so frames after the fade add nothing, while a restart
        // would append a 0 and break the step check below.
        if (fade->color.a != alphas.back()) alphas.push_back(fade->color.a);
    }
    ASSERT_GE(alphas.size(), 17u);
    EXPECT_FLOAT_EQ(alphas[0], 0);
    for (size_t i = 1; i < alphas.size(); ++i)
        EXPECT_NEAR(alphas[i] - alphas[i - 1], kFrame + 0.04f, 1e-4f) << "a restarted fade would drop back to 0";
    EXPECT_LE(alphas.back(), 1.0f);
    EXPECT_GT(alphas.back() + kFrame + 0.04f, 1.0f) << "the last alpha is the last one not above 1";
    EXPECT_EQ(fade->color.r, 0);
    EXPECT_FALSE(s.gm->isDropAnim);

    // The fade ended about 12 frames ago; the passenger gets out 2 s after it.
    run(1.6f);
    EXPECT_FALSE(s.gm->isDropAnim);
    // Counting the 12 or so frames since the fade, 1.6 s falls short of the two seconds and 2.0 s
    // is past them.
    run(0.4f);
    EXPECT_TRUE(s.gm->isDropAnim);
    EXPECT_FALSE(s.gm->isDropOnce);
    EXPECT_FALSE(fade->enabled());
    EXPECT_TRUE(figure->enabled());
    EXPECT_TRUE(passenger->enabled());
}

TEST_F(GManagerDropOff, PickUpParkingAloneStartsNoFade) {
    startLevel(1);
    chooseSteering();
    addPassenger();
    // isDropOnce stays down here: isAnimation by itself must not start the drop-off, and ten
    // frames give it the chance to.
    s.gm->isAnimation = true;  // boarding, not yet aboard
    frames(10);
    EXPECT_FALSE(s.gm->isdone);
    EXPECT_FALSE(fade->enabled());
    EXPECT_TRUE(carController()->enabled());
}

}  // namespace
