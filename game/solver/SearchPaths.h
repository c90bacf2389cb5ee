#pragma once
// Which implementation of the search's platform-specific parts a search uses
// (see SearchPlatform.h). Both give the same results.

namespace Klotski {

enum class SearchPaths {
    Native,   // the fast paths this build has
    Portable, // standard C++ only, as the web build runs
};

} // namespace Klotski
