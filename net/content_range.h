#pragma once

#include <cstdint>
#include <string>

namespace kelo {

// The span a 206 answer says it carries: bytes first .. last of a file of
// total bytes.
struct ContentRange {
    int64_t first = 0;
    int64_t last = 0;
    int64_t total = 0;
};

// "bytes FIRST-LAST/TOTAL" (the unit in any case, blanks around the parts).
// False for anything else, among them an unknown total ("/*"), an
// unsatisfied range ("*/TOTAL"), last < first and last >= total: none of
// them says where its bytes belong in the file.
bool ParseContentRange(const std::string& value, ContentRange& out);

}  // namespace kelo
