#include "core/AnimationManager.h"

namespace {
bool g_init = false;
}

void AnimationManager::Init() { g_init = true; }
void AnimationManager::Pause() {}
void AnimationManager::Resume() {}
void AnimationManager::Reset() { g_init = false; }
bool AnimationManager::initialized() { return g_init; }
