#pragma once
// PNG files of 0xAARRGGBB pixels (screenshots and their checks).
#include <cstdint>
#include <string>
#include <vector>

namespace engine::sdl {

bool WritePng(const std::string& path, int w, int h, const std::vector<uint32_t>& argb, std::string& error);
bool ReadPng(const std::string& path, int& w, int& h, std::vector<uint32_t>& argb, std::string& error);

}  // namespace engine::sdl
