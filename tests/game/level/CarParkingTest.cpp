// Parking zones with real physics: a car body pushed through the trigger boxes
// of a pick-up and a drop-off zone.
#include <gtest/gtest.h>

#include <memory>
#include <algorithm>
#include <string>

#include "game/level/CarParking.h"
#include "game/level/G_manager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/VehicleController.h"
#include "support/Harness.h"
#include "support/SceneBuilder.h"

namespace curbside::test {
namespace {

constexpr float kCarDrag = 0.05f;

// Car positions: the hull is 4.2 long, the boxes span z -1.25..1.25 and 1.75..4.25.
enum class Spot { Outside, Box1Only, Box2Only, Both };

std::string spotName(const ::testing::TestParamInfo<Spot>& info) {
    return info.param == Spot::Box1Only ? "Box1" : "Box2";
}

struct Zone {
    GameObject* root = nullptr;
    CarParking* box1 = nullptr;  // "Pick_Drop_1", tagged "pick"
    CarParking* box2 = nullptr;  // "Pick_Drop_2", tagged "drop"
};

class CarParkingTest : public testing::EngineTest, protected CarScene, protected ZoneMarks {
protected:
    Image* gauge = nullptr;
    Zone pick, drop;
    // Zone centres along x; each zone's box 1 sits at z = 0 and box 2 at z = 3.
    static constexpr float kPickX = 0, kDropX = 50;

    void SetUp() override {
        engine = physicsEngine();
        // The run manager only has to hold the flags and the saved drag.
        buildCarScene(*engine, {kPickX, 0.5f, -20});
        body->drag = kCarDrag;

        gauge = engine->createObject("ParkGauge")->addComponent<Image>();
        gauge->setFillAmount(0);  // the scene's gauge starts empty
        buildZoneMarks(*engine);
        dropArea->transform().setPosition({kDropX, 0, 1.5f});

        GameObject* pickRoot = engine->createObject("PickupPoint");
        GameObject* dropRoot = engine->createObject("DropingPoint");
        dropRoot->setActive(false);
        pick = zone(pickRoot, kPickX, true);
        drop = zone(dropRoot, kDropX, false);
        for (CarParking* b : {pick.box1, pick.box2, drop.box1, drop.box2}) {
            b->park_image = gauge;
            b->pickup_point = pickRoot;
            b->droping_point = dropRoot;
            wire(*b);
        }
        engine->frame(0);  // start() of the pick-up boxes, no physics yet
    }
    void TearDown() override { engine.reset(); }

    Zone zone(GameObject* root, float x, bool pickup) {
        Zone z;
        z.root = root;
        auto makeBox = [&](const char* name, const char* tag, float zPos) {
            GameObject* o = engine->createObject(name, &root->transform());
            o->tag = tag;
            o->transform().setPosition({x, 0.5f, zPos});
            auto* box = o->addComponent<BoxCollider>();
            box->size = {3, 2, 2.5f};
            box->isTrigger = true;
            auto* p = o->addComponent<CarParking>();
            p->istrue = pickup;
            return p;
        };
        z.box1 = makeBox("Pick_Drop_1", "pick", 0);
        z.box2 = makeBox("Pick_Drop_2", "drop", 3);
        return z;
    }

    void place(Spot s, float x = kPickX) {
        float z = -20;
        switch (s) {
        case Spot::Outside: z = -20; break;
        case Spot::Box1Only: z = -2; break;
        case Spot::Box2Only: z = 5.5f; break;
        case Spot::Both: z = 1.5f; break;
        }
        car->transform().setPosition({x, 0.5f, z});
        body->setVelocity({0, 0, 0});
    }

    /// Physics steps until the pick-up flag rises, at most `limit`.
    int stepsUntilFull(int limit = 200) {
        for (int i = 1; i <= limit; ++i) {
            exactSteps(1);
            if (gm->isAnimation) return i;
        }
        return -1;
    }
};

TEST_F(CarParkingTest, OneBoxAloneNeverShowsOrFillsTheGauge) {
    for (Spot s : {Spot::Box1Only, Spot::Box2Only}) {
        SCOPED_TRACE(s == Spot::Box1Only ? "box 1 only" : "box 2 only");
        place(s);
        exactSteps(120);
        EXPECT_FALSE(gauge->enabled());
        EXPECT_FLOAT_EQ(gauge->fillAmount(), 0);
        EXPECT_FALSE(gm->isAnimation);
        EXPECT_FLOAT_EQ(body->drag, kCarDrag);
        place(Spot::Outside);
        exactSteps(2);
        // Brushing one box saved nothing, so the car keeps its own drag.
        EXPECT_FLOAT_EQ(body->drag, kCarDrag);
    }
    EXPECT_EQ(Log::count("image"), 0);
    EXPECT_TRUE(controller->enabled());
}

class CarParkingBoxTest : public CarParkingTest, public ::testing::WithParamInterface<Spot> {};

TEST_P(CarParkingBoxTest, EnteringFromThisBoxParksAndFillsIn51Steps) {
    {
        place(GetParam());
        exactSteps(5);
        EXPECT_FALSE(gauge->enabled());
        place(Spot::Both);
        exactSteps(1);
        EXPECT_TRUE(pick.box1->park_1);
        EXPECT_TRUE(pick.box2->park_2);
        EXPECT_TRUE(gauge->enabled());
        EXPECT_FLOAT_EQ(gm->drag, kCarDrag);
        EXPECT_FLOAT_EQ(body->drag, 500);
        EXPECT_EQ(Log::count("image"), 1);
        // Both boxes added in the entering step already.
        EXPECT_NEAR(gauge->fillAmount(), 0.02f, 1e-6f);
        EXPECT_FALSE(gm->isAnimation);
        EXPECT_EQ(stepsUntilFull(), 50);  // 51 steps in all
    }
}

TEST_F(CarParkingTest, HundredAdditionsFallShortAndTheHundredAndFirstFills) {
    // The sums the gauge makes, in single precision.
    float f = 0;
    for (int i = 0; i < 100; ++i) f = std::min(f + 0.01f, 1.0f);
    EXPECT_LT(f, 1.0f);
    EXPECT_FLOAT_EQ(f, 0.9999993f);
    EXPECT_EQ(std::min(f + 0.01f, 1.0f), 1.0f);

    // The same through the boxes: 50 steps are 100 additions.
    place(Spot::Both);
    exactSteps(50);
    EXPECT_EQ(gauge->fillAmount(), f);
    EXPECT_TRUE(gauge->enabled());
    EXPECT_FALSE(gm->isAnimation);
    EXPECT_TRUE(controller->enabled());
    exactSteps(1);
    EXPECT_TRUE(gm->isAnimation);
}

TEST_F(CarParkingTest, FullGaugeStopsTheCarAndHandsOverToTheDropOffZoneInTheSameStep) {
    markerRenderer->material().color = Color::white();
    place(Spot::Both);
    ASSERT_EQ(stepsUntilFull(), 51);

    EXPECT_TRUE(gm->isAnimation);
    EXPECT_FALSE(controller->enabled());
    EXPECT_EQ(markerRenderer->material().color, Color::green());
    EXPECT_FALSE(gauge->enabled());
    EXPECT_FLOAT_EQ(gauge->fillAmount(), 0);
    EXPECT_FALSE(pick.root->activeSelf());
    EXPECT_TRUE(drop.root->activeInHierarchy());
    EXPECT_FLOAT_EQ(body->drag, 500);  // stays until boarding is done
    EXPECT_EQ(CarParking::Instance(), drop.box2);

    // First frame of the drop-off boxes: they find each other, not the hidden pick-up boxes.
    exactSteps(1);
    for (CarParking* b : {drop.box1, drop.box2}) {
        EXPECT_EQ(b->coll_1.get(), &drop.box1->gameObject());
        EXPECT_EQ(b->coll_2.get(), &drop.box2->gameObject());
        EXPECT_EQ(b->rend.get(), markerRenderer);
        EXPECT_FALSE(b->park_1 || b->park_2);
    }
    EXPECT_TRUE(gm->isAnimation);  // no leave event from the switched-off zone

    // As after boarding: flag cleared, car released; then park at the drop-off.
    gm->isAnimation = false;
    controller->setEnabled(true);
    body->drag = kCarDrag;
    markerRenderer->material().color = Color::white();
    place(Spot::Both, kDropX);
    EXPECT_EQ(stepsUntilFull(), 51);
    EXPECT_FALSE(controller->enabled());
    EXPECT_EQ(markerRenderer->material().color, Color::green());
    EXPECT_TRUE(drop.root->activeSelf());  // the drop-off zone does not switch itself off
    EXPECT_FALSE(pick.root->activeSelf());
    EXPECT_EQ(Log::count("image"), 2);
}

// The parameter is the box the car stays in; it leaves the other one.
TEST_P(CarParkingBoxTest, LeavingTheOtherBoxResetsTheGaugeAndRestoresTheDrag) {
    {
        const Spot stay = GetParam();
        place(Spot::Both);
        exactSteps(10);
        ASSERT_GT(gauge->fillAmount(), 0.1f);
        gm->isAnimation = true;  // a leave clears it whatever raised it
        place(stay);
        exactSteps(1);
        EXPECT_FALSE(gauge->enabled());
        EXPECT_FLOAT_EQ(gauge->fillAmount(), 0);
        EXPECT_FALSE(gm->isAnimation);
        EXPECT_FLOAT_EQ(body->drag, kCarDrag);
        EXPECT_TRUE(controller->enabled());

        // Parking again starts the gauge from empty.
        place(Spot::Both);
        EXPECT_EQ(stepsUntilFull(), 51);
    }
}

INSTANTIATE_TEST_SUITE_P(EitherBox, CarParkingBoxTest, ::testing::Values(Spot::Box1Only, Spot::Box2Only), spotName);

TEST_F(CarParkingTest, OnlyTheCarsOwnDragIsSavedAndPutBack) {
    // Traffic or a passer-by crossing a box while the car parks must neither
    // save the parking drag as the car's own nor hand a drag back.
    GameObject* traffic = engine->createObject("TrafficCar");
    traffic->tag = "Traffic_Car";
    traffic->transform().setPosition({20, 0.5f, 0});
    auto* trafficBody = traffic->addComponent<Rigidbody>();
    trafficBody->useGravity = false;
    trafficBody->drag = 7;
    traffic->addComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    auto moveTraffic = [&](float x) {
        traffic->transform().setPosition({x, 0.5f, 0});
        trafficBody->setVelocity({0, 0, 0});
    };

    place(Spot::Both);
    exactSteps(5);
    ASSERT_FLOAT_EQ(gm->drag, kCarDrag);

    // A traffic car entering box 1 while the car is parked: the gauge goes on,
    // the saved drag stays the car's own.
    moveTraffic(kPickX + 1.3f);  // in box 1, clear of the car's hull
    exactSteps(1);
    EXPECT_EQ(Log::count("image"), 2) << "it did enter";
    EXPECT_FLOAT_EQ(gm->drag, kCarDrag);
    EXPECT_FLOAT_EQ(body->drag, 500);
    EXPECT_FLOAT_EQ(trafficBody->drag, 7);
    EXPECT_TRUE(gauge->enabled());

    // The car leaving gets its own drag back, not the parking drag.
    place(Spot::Box1Only);
    exactSteps(1);
    EXPECT_FALSE(gauge->enabled());
    EXPECT_FLOAT_EQ(body->drag, kCarDrag);

    // The traffic car leaving resets the gauge but gives the car nothing back.
    body->drag = 2;
    moveTraffic(20);
    exactSteps(1);
    EXPECT_FLOAT_EQ(body->drag, 2);
    EXPECT_FALSE(gm->isAnimation);

    // Driving on through the level at its own drag: parking again saves it afresh.
    place(Spot::Outside);
    exactSteps(1);
    body->drag = kCarDrag;
    place(Spot::Both);
    exactSteps(2);
    EXPECT_FLOAT_EQ(gm->drag, kCarDrag);
    place(Spot::Outside);
    exactSteps(2);
    EXPECT_FLOAT_EQ(body->drag, kCarDrag);
}

TEST_F(CarParkingTest, TheCarsOwnFurtherCollidersKeepTheDragSavedOnEntry) {
    // Player cars carry more than one collider; a later one reaching a box
    // while the car is parked must not save the parking drag as the car's own.
    GameObject* band = engine->createObject("UpperBand", &car->transform());
    band->tag = "PlayerBody";
    band->transform().setLocalPosition({0, 0, 4});  // ahead of the hull
    band->addComponent<BoxCollider>()->size = {1.6f, 0.4f, 0.4f};
    place(Spot::Both);  // hull in both boxes, the band beyond box 2
    exactSteps(3);
    ASSERT_TRUE(gauge->enabled());
    ASSERT_FLOAT_EQ(gm->drag, kCarDrag);
    car->transform().setPosition({kPickX, 0.5f, 0.2f});  // hull still in both, band now in box 2
    exactSteps(2);
    EXPECT_EQ(Log::count("image"), 2) << "the band did enter box 2";
    EXPECT_FLOAT_EQ(gm->drag, kCarDrag) << "the saved drag must stay the car's own";
    place(Spot::Outside);
    exactSteps(2);
    EXPECT_FLOAT_EQ(body->drag, kCarDrag) << "leaving gives the car back its own drag";
}

}  // namespace
}  // namespace curbside::test
