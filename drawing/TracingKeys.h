#pragma once

#include <fmt/format.h>

#include <string>

// Keys of the key-value store that the tracing pages own. Each holds 1 once the child has
// traced that form of the letter; {0} is the capital ("A"), so the keys do not differ only by
// case.
namespace TracingKeys {
// "traced_{0}_upper": the capital letter was traced.
inline constexpr const char* kTracedUpperPattern = "traced_{0}_upper";
// "traced_{0}_lower": the small letter was traced.
inline constexpr const char* kTracedLowerPattern = "traced_{0}_lower";

inline std::string TracedUpper(char capital) {
    return fmt::format(fmt::runtime(kTracedUpperPattern), std::string(1, capital));
}
inline std::string TracedLower(char capital) {
    return fmt::format(fmt::runtime(kTracedLowerPattern), std::string(1, capital));
}
}  // namespace TracingKeys
