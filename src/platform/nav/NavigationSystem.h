#pragma once
// Holds the level's navigation mesh and the crowd that drives every NavAgent.
//
// The level loader calls `build` (or `buildFromScene`, which gathers the
// NavSurface components) from the new scene's awake or start. A scene change
// drops a mesh that was built before the new scene went live, so one level's
// roads never steer the next level's cars.
//
// Agents move in `physicsStep`, once per fixed step. Add this system before the
// physics system so that kinematic colliders following the cars' transforms
// see this step's positions in the same step.
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Handle.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMesh.h"

namespace curbside {

class NavAgent;

class NavigationSystem : public EngineSystem {
public:
    NavigationSystem();
    ~NavigationSystem() override;

    NavBuildSettings buildSettings;             ///< used by the next build
    int maxAgents = 128;                        ///< crowd capacity; agents beyond it idle with a log line
    Vec3 placementExtents{2.0f, 4.0f, 2.0f};    ///< how far an agent may stand off the mesh (half box, m)
    Vec3 destinationExtents{8.0f, 4.0f, 8.0f};  ///< how far a destination may lie off the mesh (half box, m)

    /// Builds the mesh and a fresh crowd; live agents are placed on it at their
    /// next step. On failure logs "navmesh build failed: <reason>" and leaves no mesh.
    bool build(const NavGeometry& geometry);
    /// Builds from every enabled NavSurface on an active object.
    bool buildFromScene();
    /// Drops the mesh and the crowd; agents idle until the next build.
    void clear();

    bool hasMesh() const;
    const NavMesh& mesh() const { return mesh_; }
    std::optional<Vec3> nearestPoint(Vec3 p) const { return mesh_.nearestPoint(p, destinationExtents); }
    /// `p` lies over a drivable surface: the mesh, which keeps the agents'
    /// radius from every edge, is within the build's agent radius of it.
    bool onSurface(Vec3 p) const;
    /// Agents currently driven by the crowd.
    int activeAgentCount() const;
    int registeredAgentCount() const { return static_cast<int>(agents_.size()); }

    void physicsStep(float dt) override;
    void sceneLoaded(int index) override;

private:
    friend class NavAgent;
    struct Impl;

    void registerAgent(NavAgent* agent);
    void unregisterAgent(NavAgent* agent);
    bool place(NavAgent& agent, Vec3 position);
    void removeFromCrowd(NavAgent& agent);
    bool requestDestination(NavAgent& agent, Vec3 target);
    void clearDestination(NavAgent& agent);
    void pushParameters(NavAgent& agent);
    void readBack(NavAgent& agent, float dt);
    void updateRemaining(NavAgent& agent);

    NavMesh mesh_;
    std::unique_ptr<Impl> impl_;
    std::vector<Ref<NavAgent>> agents_;
    int meshSceneLoad_ = -1;  // scene-load count when the mesh was built
};

}  // namespace curbside
