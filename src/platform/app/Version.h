#pragma once

namespace curbside {

// "0.1.0 (v0.1.0-12-gabc1234)": the release and the commit it was built from (just the release in a
// tarball without one). The text is made at configure time, in a file of its own.
const char* buildVersion();

}  // namespace curbside
