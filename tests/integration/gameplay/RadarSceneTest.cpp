// The radar in the gameplay HUD: blips of traffic, the active zone and the
// passenger round the player's vehicle, heading up; the zone's blip pinned
// to the rim when it is off the radar; shapes and colours of their own.
#include <cmath>
#include <string>

#include "content/gameplay/Radar.h"
#include "game/level/CarParking.h"
#include "game/radar/MApRadar.h"
#include "integration/gameplay/GameplaySceneFixture.h"
#include "platform/minimap/Minimap.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

namespace curbside::testing {
namespace {

using content::RadarBlip;

// Works out for itself where each blip should be drawn and compares that with the icons the radar
// really placed. A test moves the car or an owner, runs at least one frame so that the radar
// catches up, then reads the icons back.
class RadarSceneTest : public GameplaySceneTest {
protected:
    MApRadar* radar() const {
        GameObject* r = obj("Radar");
        return r ? r->getComponent<MApRadar>() : nullptr;
    }
    /// The blips of `kind`, with their owners.
    std::vector<RadarObject> blips(RadarBlip kind) const {
        // The copies are good for more than one frame: position and visibility are read through
        // Icon and Owner, so a copy taken before a move still shows the icon's place after it.
        std::vector<RadarObject> out;
        // The kind is told by the name of the icon's object, and entries whose icon is gone are
        // skipped.
        for (const RadarObject& r : MApRadar::radarobjects)
            if (Image* i = r.Icon.get(); i && i->gameObject().name == content::radarBlipName(kind)) out.push_back(r);
        return out;
    }
    /// Where a blip for `owner` belongs, heading up, in canvas units from the centre (unclamped).
    Vec3 expected(const GameObject& owner) const {
        const Vec3 rel = owner.transform().position() - car()->transform().position();
        // The length includes any difference in height, while the bearing below uses only x and z.
        const float d = rel.length() * content::kRadarRadius / content::kRadarRange;
        // Bearing of the owner less the car's heading, with 0 straight up and positive to the
        // right. An owner due +x has bearing 90: with the car at heading 0 it belongs at (d, 0),
        // and at heading 90 the angle is 0 and it belongs at (0, d).
        const float r = (std::atan2(rel.x, rel.z) * kRad2Deg - car()->transform().eulerAngles().y) * kDeg2Rad;
        return {d * std::sin(r), d * std::cos(r), 0};
    }
    // Dereferences Icon unchecked, as visible() does, so pass only entries that have one.
    static Vec3 at(const RadarObject& r) { return r.Icon->transform().localPosition(); }
    static bool visible(const RadarObject& r) { return r.Icon->gameObject().activeInHierarchy(); }
};

TEST_F(RadarSceneTest, ShowsTheZoneThePassengerAndNearbyTrafficHeadingUp) {
    play(1);
    ASSERT_NE(radar(), nullptr);
    ASSERT_TRUE(radar()->gameObject().transform().isChildOf(&obj("GamePlay")->transform()));
    ASSERT_TRUE(runUntil([&] { return !blips(RadarBlip::Traffic).empty(); }, 10)) << "no traffic on the radar";
    ASSERT_EQ(blips(RadarBlip::Zone).size(), 1u);
    ASSERT_EQ(blips(RadarBlip::Passenger).size(), 1u);

    // Turn the car: blips turn round the centre the other way.
    for (float heading : {0.0f, 90.0f, 215.0f}) {
        SCOPED_TRACE(heading);
        car()->transform().setRotation(Quat::angleAxis(heading, Vec3::up()));
        frames(1);
        int inRange = 0;
        for (RadarBlip kind : {RadarBlip::Traffic, RadarBlip::Zone, RadarBlip::Passenger})
            for (const RadarObject& r : blips(kind)) {
                const Vec3 want = expected(*r.Owner.get());
                // Near the rim a blip may be pinned or hidden instead of drawn at its true place,
                // so only those at least 20 units inside are compared exactly.
                if (want.length() > content::kRadarRadius - 20) continue;
                ++inRange;
                EXPECT_TRUE(visible(r)) << r.Owner->name;
                EXPECT_NEAR(at(r).x, want.x, 0.05f) << r.Owner->name;
                EXPECT_NEAR(at(r).y, want.y, 0.05f) << r.Owner->name;
            }
        // Without this the loop could skip every blip and pass having compared nothing.
        EXPECT_GE(inRange, 1);
    }
    // Something straight ahead is drawn straight up.
    const RadarObject zone = blips(RadarBlip::Zone).front();
    const Vec3 toZone = zone.Owner->transform().position() - car()->transform().position();
    // The height is dropped so that the car only turns and does not pitch toward the zone.
    car()->transform().setRotation(Quat::lookRotation({toZone.x, 0, toZone.z}));
    frames(1);
    EXPECT_NEAR(at(zone).x, 0, 0.05f);
    EXPECT_GT(at(zone).y, 0);
}

TEST_F(RadarSceneTest, TheZoneStaysPinnedToTheRimTowardItWhenFarAndOtherBlipsHide) {
    play(3);
    frames(2);
    const RadarObject zone = blips(RadarBlip::Zone).front();
    const Vec3 zonePos = zone.Owner->transform().position();
    struct Row {
        Vec3 offset;  // of the car from the zone
        float heading;
    };
    // The first row has the zone dead ahead. In the second it lies at bearing -90, less heading
    // 30, so -120: down and to the left. In the third it is 135 less 270, so -135, again down and
    // to the left.
    const Row rows[] = {{{0, 0, -150}, 0}, {{200, 0, 0}, 30}, {{-90, 0, 90}, 270}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.heading);
        car()->transform().setPosition(zonePos + row.offset + Vec3{0, 0.1f, 0});
        car()->transform().setRotation(Quat::angleAxis(row.heading, Vec3::up()));
        carBody()->setVelocity({0, 0, 0});
        frames(1);
        const Vec3 want = expected(*zone.Owner.get());
        // Makes sure the row really is off the radar. The nearest row is about 127 m out, so this
        // holds only while kRadarRange stays below about 85; with a longer range, move the rows
        // further away.
        ASSERT_GT(want.length(), content::kRadarRadius * 1.5f);
        EXPECT_TRUE(visible(zone));
        const Vec3 got = at(zone);
        EXPECT_LT(got.length(), content::kRadarRadius);
        // Pinned means within the outer 20 units, yet still inside the rim.
        EXPECT_GT(got.length(), content::kRadarRadius - 20);
        // A dot product of 0.9999 allows less than one degree between the drawn and the true
        // direction.
        EXPECT_GT(Vec3::dot(got.normalized(), want.normalized()), 0.9999f) << "pointing the way to the zone";
        // The passenger waits by the zone: far off, its blip is hidden.
        EXPECT_FALSE(visible(blips(RadarBlip::Passenger).front()));
        for (const RadarObject& r : blips(RadarBlip::Traffic))
            if (expected(*r.Owner.get()).length() > content::kRadarRadius) EXPECT_FALSE(visible(r));
    }
}

TEST_F(RadarSceneTest, APassengerAboardIsOffTheRadar) {
    play(1);
    frames(2);
    const RadarObject p = blips(RadarBlip::Passenger).front();
    // Eight metres short of the passenger, so that the blip shows first and its vanishing can only
    // come from the figure being switched off.
    car()->transform().setPosition(p.Owner->transform().position() + Vec3{0, 0.1f, -8});
    frames(1);
    EXPECT_TRUE(visible(p));
    p.Owner->getComponentInChildren<SkinnedMeshRenderer>(true)->setEnabled(false);  // as boarding hides it
    frames(1);
    EXPECT_FALSE(visible(p));
}

TEST_F(RadarSceneTest, AFigureThatJoinsOrLeavesAnOwnerLaterCountsAtOnce) {
    play(1);
    frames(2);
    GameObject* thing = createObject("Thing");
    thing->transform().setPosition(car()->transform().position() + Vec3{0, 0, 8});
    content::trackOnRadar(thing, RadarBlip::Traffic);
    // Looks the entry up afresh on each call. An owner that isn't listed gives an empty entry,
    // which is why Icon is asserted before visible() is first used.
    auto blipOf = [&] {
        for (const RadarObject& r : MApRadar::radarobjects)
            if (r.Owner.get() == thing) return r;
        return RadarObject{};
    };
    // The figure's renderer is off before any frame runs; a null parent leaves the figure outside
    // every owner.
    auto hiddenFigure = [](const char* name, Transform* parent) {
        GameObject* f = createObject(name, parent);
        f->addComponent<SkinnedMeshRenderer>()->setEnabled(false);
        return f;
    };
    frames(1);
    ASSERT_TRUE(blipOf().Icon);
    EXPECT_TRUE(visible(blipOf())) << "nothing drawn to hide";
    GameObject* rider = hiddenFigure("Rider", &thing->transform());
    frames(1);
    EXPECT_FALSE(visible(blipOf())) << "a switched-off figure made under it hides it";
    rider->transform().setParent(nullptr);
    frames(1);
    EXPECT_TRUE(visible(blipOf())) << "the figure moved away";
    GameObject* other = hiddenFigure("Other", nullptr);
    // A frame passes with the figure still on its own, so the next check covers a change of parent
    // and not just a new object.
    frames(1);
    other->transform().setParent(&thing->transform());
    frames(1);
    EXPECT_FALSE(visible(blipOf())) << "a figure moved under it";
    destroy(other);
    frames(2);  // gone at the end of the first
    EXPECT_TRUE(visible(blipOf())) << "the figure destroyed";
    // Without a figure its own mesh renderer speaks for it, also one added later.
    auto* body = thing->addComponent<MeshRenderer>();
    body->setEnabled(false);
    frames(1);
    EXPECT_FALSE(visible(blipOf())) << "a switched-off body added";
    body->setEnabled(true);
    frames(1);
    EXPECT_TRUE(visible(blipOf()));
    // Switched off again first, so that the blip's return below is due to the destruction and not
    // to an enabled renderer.
    body->setEnabled(false);
    destroy(body);
    frames(2);
    EXPECT_TRUE(visible(blipOf())) << "the body destroyed";
}

// A car that comes while a panel hides the radar (pause, failure, results)
// gets its blip all the same, but not drawn on its own over the whole
// screen: it shows once the radar is back and has taken it in.
TEST_F(RadarSceneTest, ABlipMadeWhileThePanelsHideTheRadarWaitsForIt) {
    play(3);
    ASSERT_TRUE(click("SteerButtons"));
    frames(2);
    gm()->Pause();
    frames(1);
    ASSERT_FALSE(shown("Radar"));
    GameObject* newcomer = createObject("LateTrafficCar");
    newcomer->transform().setPosition(car()->transform().position() + Vec3{0, 0, 10});
    content::trackOnRadar(newcomer, RadarBlip::Traffic);
    frames(2);
    const RadarObject late = MApRadar::radarobjects.back();
    ASSERT_EQ(late.Owner.get(), newcomer);
    GameObject& blip = late.Icon->gameObject();
    EXPECT_FALSE(blip.activeInHierarchy()) << "a blip outside the radar, drawn over the pause panel";
    gm()->Resume();
    frames(2);
    EXPECT_TRUE(blip.activeInHierarchy());
    EXPECT_TRUE(blip.transform().isChildOf(&obj("Radar")->transform()));
}

TEST_F(RadarSceneTest, BlipsLookUnlikeTheMinimapsMarkers) {
    play(1);
    ASSERT_TRUE(runUntil([&] { return !blips(RadarBlip::Traffic).empty(); }, 10));
    const Minimap* map = obj("Minimap")->getComponent<Minimap>();
    // With no markers the comparisons below would not run at all.
    ASSERT_FALSE(map->markers.empty());
    std::vector<Color> seen;
    for (RadarBlip kind : {RadarBlip::Traffic, RadarBlip::Zone, RadarBlip::Passenger}) {
        const Image* icon = blips(kind).front().Icon.get();
        for (const MinimapMarkerStyle& m : map->markers) {
            EXPECT_NE(icon->color, m.color) << content::radarBlipName(kind) << " in the colour of " << m.tag;
            // The map draws squares and dots: a blip is neither a plain square nor a plain dot.
            const UiVec2 size = icon->gameObject().getComponent<UiRect>()->size;
            const bool plain = icon->gameObject().transform().childCount() == 0;
            // Sides less than 1 unit apart count as square: a childless 14 by 14 icon fails, a 12
            // by 20 one passes. An icon with a child object is never plain, whatever its shape.
            const bool square = plain && icon->shape != ImageShape::Ellipse && std::fabs(size.x - size.y) < 1;
            const bool dot = plain && icon->shape == ImageShape::Ellipse;
            EXPECT_FALSE(square || dot) << content::radarBlipName(kind);
        }
        // Each kind is compared with those before it, so every pair is covered once.
        for (const Color& c : seen) EXPECT_NE(icon->color, c) << "two kinds of blip alike";
        seen.push_back(icon->color);
    }
}

}  // namespace
}  // namespace curbside::testing
