#pragma once
// Numbers as text, independent of the process locale.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::num {

// At most 7 significant digits, as "%.7G" writes it in the C locale.
std::string FormatFloat(float v);
std::string FormatInt(int64_t v);
// Strict: optional sign, digits, nothing else (no blanks, no group separators).
bool ParseInt(std::string_view s, int& out);
bool ParseInt64(std::string_view s, int64_t& out);
// Strict decimal float: sign, digits, optional '.', optional exponent; also
// "INF"/"-INF"/"NAN" as %G writes them.
bool ParseFloat(std::string_view s, float& out);

}  // namespace engine::num
