#pragma once
// One level ends at a finish line instead of a parked drop-off: once the
// passenger is aboard, a chequered gate stands over the drop-off bay and
// driving into it is the drop-off (Finishpoint): the passenger gets out, and
// the level is complete once they have walked off. Before then the gate is
// not there, so nothing can finish the level early; it stands in a car park
// bay, where no traffic drives. FinishGateLink puts it up.

namespace curbside {
class G_manager;
class GameObject;
}  // namespace curbside

namespace curbside::content {

/// Builds the gate at `dropZone`'s bay under `levelRoot`, hidden until boarding is done.
void addFinishGate(GameObject* levelRoot, GameObject* dropZone, G_manager* gm);

}  // namespace curbside::content
