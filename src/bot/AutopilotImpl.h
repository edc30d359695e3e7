#pragma once
// The small helpers the autopilot's files share; only they include this:
//   Autopilot.cpp            the leg of the level it is on (the phase machine) and the car it drives
//   AutopilotSession.cpp     the screens around a drive: menu, steering chooser, a level's end, results
//   AutopilotRoute.cpp       the parking goal, the level's route points and the plan to the bay
//   AutopilotMap.cpp         the map a plan is made on: the scene's fixed colliders, water and roads
//   AutopilotDriving.cpp     one physics step's decision: following the path, probes, giving way
//   AutopilotManoeuvres.cpp  backing out of a bay, off an obstacle, and out to try a bay again
//   AutopilotReport.cpp      the time the car spends off the roads, for the run report
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"

namespace curbside::bot {

inline Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }
inline Vec3 unit(Vec3 v) {
    const float l = v.length();
    return l > 1e-6f ? v * (1.0f / l) : Vec3{0, 0, 1};
}
inline Vec3 perpendicular(Vec3 dir) { return {dir.z, 0, -dir.x}; }  // the right-hand side of `dir`

inline double simTime() { return Engine::current().time(); }
inline double realTime() { return Engine::current().unscaledTime(); }

inline bool belongsTo(const GameObject* obj, const GameObject* car) {
    if (!obj || !car) return false;
    return obj == car || obj->transform().isChildOf(&car->transform());
}

}  // namespace curbside::bot
