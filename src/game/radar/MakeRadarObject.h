#pragma once
// Puts its object on the radar before its first frame and takes it off when
// the object (or this behaviour) is destroyed, including at scene unload.
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace curbside {

class MakeRadarObject : public Behaviour {
public:
    Template image;  ///< builds this object's blip; the radar shows copies, never the template

    void start() override;
    void onDestroy() override;
    std::unique_ptr<Component> cloneSettings() const override { return std::make_unique<MakeRadarObject>(*this); }
};

}  // namespace curbside
