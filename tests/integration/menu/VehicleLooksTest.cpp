// The garage's looks table: a look of its own for each vehicle, and the free
// hatchback's for any index outside the garage (never a read past the table).
#include "content/VehicleLooks.h"

#include <gtest/gtest.h>

#include <climits>

namespace curbside::testing {

using content::vehicleLook;

TEST(VehicleLooks, EachVehicleHasItsOwnLookAndAnyOtherIndexTheHatchbacks) {
    for (int i = 0; i < kVehicleCount; ++i)
        for (int j = i + 1; j < kVehicleCount; ++j) {
            EXPECT_NE(vehicleLook(i).name, vehicleLook(j).name) << i << " and " << j;
            EXPECT_NE(vehicleLook(i).shape.paint, vehicleLook(j).shape.paint) << i << " and " << j;
        }
    for (int outside : {-1, kVehicleCount, kVehicleCount + 7, INT_MIN, INT_MAX}) {
        const content::VehicleLook look = vehicleLook(outside);
        EXPECT_EQ(look.name, vehicleLook(0).name) << outside;
        EXPECT_EQ(look.shape.length, vehicleLook(0).shape.length) << outside;
        EXPECT_EQ(look.cabinTint, vehicleLook(0).cabinTint) << outside;
    }
}

}  // namespace curbside::testing
