#pragma once

#include <string>
#include <vector>

namespace vx {

enum class DebugLevel { kTrace, kDebug, kInfo, kWarning, kError };

struct DebugField {
    std::string name;
    std::string value;
};

// One structured debug event of the network layer: a level, a message and
// named fields. Events never carry frame payloads.
struct DebugEvent {
    DebugLevel level = DebugLevel::kInfo;
    std::string message;
    std::vector<DebugField> fields;
};

}  // namespace vx
