#pragma once
// Who may include what in src/ and samples/ (docs/ARCHITECTURE.md, "Dependency rule").
// Every layer shares the src/ include root and system headers sit in
// /usr/include, so the compiler alone would let any layer include anything;
// this reads the #include lines instead and names each one that breaks the rule.
#include <string>
#include <string_view>
#include <vector>

namespace curbside::layers {

struct Violation {
    std::string file;     ///< path from the source root, e.g. "src/game/level/G_manager.cpp"
    int line = 0;         ///< 1-based
    std::string include;  ///< as written: <SDL2/SDL.h> or "content/scenes/Scenes.h"
    std::string rule;     ///< the rule it breaks, in words
};

/// The layer a source file belongs to, by its path from the source root
/// ("main", "platform/app", "platform/web", "platform/host", "platform",
/// "game", "content", "bot", and "samples" for the programs in samples/);
/// empty for a file outside every layer.
std::string layerOf(std::string_view file);

/// Checks the #include lines of `text`, the contents of `file` (a path from
/// the source root). A file outside every layer is itself one violation.
std::vector<Violation> checkSource(std::string_view file, std::string_view text);

/// "file:line: #include X: rule", the form compilers use, so editors jump to it.
std::string describe(const Violation& v);

}  // namespace curbside::layers
