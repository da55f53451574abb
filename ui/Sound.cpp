/*
 * Play marks the component as playing until Stop, keeps the effect and loop flag, and logs each
 * effect in SoundManager::played_se.
 */
#include "ui/Sound.h"

#include "engine/Content.h"

void Sound::Fields(engine::FieldVisitor& v) { v("loop", loop); }

Sound* Sound::Init() { return this; }

void Sound::Play(SoundManager::SeType type, bool l) {
    current = type;
    loop = l;
    playing = true;
    SoundManager::played_se.push_back(type);
}

MOLE_COMPONENT(Sound);
