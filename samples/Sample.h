#pragma once
// What every sample shares, so each sample file holds only its own scene:
// the command line, an engine with the platform's systems in their usual
// order, one scene built by the sample, and the frame loop.
//
//   --headless            no window or audio device; fixed 1/60 s frames, as fast as it goes
//   --seconds S           stop after S seconds (default: 5 headless, until Escape or the window closes otherwise)
//   --screenshot FILE     write a PNG of the last frame (windowed only: headless draws nothing)
//   --input-script FILE   timed keys and clicks, in the game's input-script format
#include <functional>
#include <string>

#include "platform/app/PlatformSystems.h"
#include "platform/core/Engine.h"
#include "platform/math/Math.h"

namespace curbside {
class Camera;
}  // namespace curbside

namespace curbside::samples {

struct Sample {
    std::string name;
    /// Builds the scene. The systems are in place; the scene goes live (awake, onEnable) right after.
    std::function<void(Engine&, const PlatformSystems&)> build;
    /// After the last frame: prints what happened and returns the exit code.
    std::function<int()> finish;
};

/// The sun: a Light shining down at 50 degrees, which also gives the sky's ambient light.
void addSun();
/// A camera at `eye` looking at `target`.
Camera* addCamera(Vec3 eye, Vec3 target);
/// Flat ground of `size` x `size` metres, its top at y = 0: a grey plane over a box collider.
GameObject* addGround(float size);

/// Parses the command line, runs the sample and returns the process's exit code
/// (2 for a bad command line or input script).
int run(int argc, char** argv, const Sample& sample);

}  // namespace curbside::samples
