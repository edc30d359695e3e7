#pragma once
// One of the two trigger boxes of a parking zone. The vehicle counts as parked
// while it occupies both boxes of the active zone; the park gauge then fills
// each physics step, and a full gauge hands over to boarding or alighting.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {

class GameObject;
class Image;
class MeshRenderer;

class CarParking : public Behaviour {
public:
    /// The box created last; every box carries the same zone-wide references.
    static inline Ref<CarParking> instance;
    static CarParking* Instance() { return instance.get(); }

    bool park_1 = false;             ///< the vehicle is inside this box ("Pick_Drop_1" only)
    bool park_2 = false;             ///< the same for "Pick_Drop_2"
    Ref<GameObject> coll_1;          ///< the active box tagged "pick"
    Ref<GameObject> coll_2;          ///< the active box tagged "drop"
    Ref<Image> park_image;           ///< the park gauge, shared by all boxes
    Ref<GameObject> pickup_point;    ///< root of the pick-up zone
    Ref<GameObject> droping_point;   ///< root of the drop-off zone, inactive at load
    bool istrue = false;             ///< true on the pick-up zone's boxes
    Ref<GameObject> parkArea;        ///< the zone marker on the ground (has a mesh renderer)
    Ref<GameObject> dropArea;        ///< where the marker goes for the drop-off
    Ref<GameObject> pointingarrow1;  ///< the guiding arrow
    Ref<GameObject> pointingarrow2;  ///< where the arrow goes for the drop-off
    Ref<MeshRenderer> rend;          ///< renderer of parkArea

    void awake() override;
    void start() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    void findBoxes();
    bool bothOccupied() const;
};

}  // namespace curbside
