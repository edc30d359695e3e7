#pragma once
// Help for the sanitizer build only; in every other build these do nothing.

namespace curbside {

/// Keeps every shared library loaded now in memory until the process ends. The
/// GL driver is loaded and unloaded behind SDL's back; once unloaded, the
/// blocks it keeps for itself lose the last pointer to them and the leak check
/// reports them with no module name. Call once the GL context exists.
void keepLoadedLibrariesForLeakReports();

}  // namespace curbside
