#pragma once
// Extra gamepad mappings from the player's gamecontrollerdb.txt (SDL's
// format: "GUID,name,binding,...,platform:Linux," one a line). The file is
// read once, in one pass, into a table by GUID; a mapping reaches SDL only
// when a joystick with that GUID is plugged in. Handing SDL the whole file
// costs it a walk of its mapping list per line, which made a large file
// take seconds at every start.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace curbside {

class ControllerMappings {
public:
    /// Far above the largest community file (under 1 MiB).
    static constexpr std::size_t kMaxFileBytes = 4u << 20;

    /// Reads `path` (an absent file is no mappings); what was refused or not
    /// understood is said in one warning line.
    void loadFile(const std::string& path);
    /// The same from text; `source` names it in the warning.
    void loadText(std::string_view text, std::string_view source);

    /// The mapping line for a joystick's GUID (32 hex digits, as SDL prints
    /// it), or null. A line written without the checksum or version SDL now
    /// puts in a GUID still matches, as SDL's own lookup allows.
    const std::string* find(std::string_view guid) const;
    std::size_t size() const { return byGuid_.size(); }

private:
    std::unordered_map<std::string, std::string> byGuid_;
};

}  // namespace curbside
