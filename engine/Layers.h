#pragma once
// The engine's render layers (0..31) by name, as the project configures them.
#include <string>

namespace engine {
// Index of a named render layer; -1 when unknown.
int LayerIndex(const std::string& name);
std::string LayerName(int index);
}  // namespace engine
