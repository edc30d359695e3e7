// Each vehicle template drives on its own row of the handling table: the
// controller's tuning, the body's mass and drag, and every tyre's grip.
#include <gtest/gtest.h>

#include <string>

#include "content/VehicleHandling.h"
#include "content/VehicleLooks.h"
#include "content/gameplay/HandlingFigures.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/VehicleController.h"

namespace curbside::testing {
namespace {

TEST(VehicleHandlingTest, EachTemplateGetsItsOwnVehiclesRow) {
    // Rows that differ, so a template reading another vehicle's row is caught.
    for (int a = 0; a < content::kVehicleCount; ++a)
        for (int b = a + 1; b < content::kVehicleCount; ++b)
            EXPECT_FALSE(content::vehicleHandling(a).drive == content::vehicleHandling(b).drive) << a << " and " << b;
    for (int v = 0; v < content::kVehicleCount; ++v) {
        SCOPED_TRACE("vehicle " + std::to_string(v));
        const content::VehicleHandling& h = content::vehicleHandling(v);
        content::HandlingTrack track(v);
        const Rigidbody* body = track.body();
        ASSERT_NE(body, nullptr);
        const auto* vc = body->gameObject().getComponent<VehicleController>();
        ASSERT_NE(vc, nullptr);
        EXPECT_TRUE(vc->tuning == h.drive);
        EXPECT_EQ(vc->tuning.maxEngineTorque, h.drive.maxEngineTorque);
        EXPECT_EQ(vc->tuning.maxSteerAngle, h.drive.maxSteerAngle);
        EXPECT_EQ(body->mass, h.massKg);
        EXPECT_EQ(body->drag, h.drag);
        const auto wheels = body->gameObject().getComponentsInChildren<WheelCollider>(true);
        ASSERT_EQ(wheels.size(), 4u);
        for (const WheelCollider* w : wheels) EXPECT_EQ(w->frictionSlip, h.tyreGrip);
    }
}

}  // namespace
}  // namespace curbside::testing
