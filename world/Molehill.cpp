/*
 * Runs the mound's opening as one animation clip. Init leaves the mound closed with its lid
 * hidden, and Open and Close then share the opened flag, so a second Open does nothing until Close
 * has reset it.
 */
#include "world/Molehill.h"

#include "core/Utils.h"
#include "engine/Content.h"

namespace {
// Prefers the clip now current, then the default, then the first listed; a null animation or an
// empty list gives an empty name.
std::string ClipOf(engine::Animation* anim) {
    if (!anim) return {};
    if (!anim->currentName().empty()) return anim->currentName();
    if (!anim->defaultClip.empty()) return anim->defaultClip;
    return anim->clips.empty() ? std::string() : anim->clips.front();
}
}  // namespace

void Molehill::Init(Data* d, Topology* t) {
    Node::Init(d, t);
    if (!initialized) {
        anim = GetComponent<engine::Animation>();
        hole_lid = transform()->Find("hole_lid");
        initialized = true;
    }
    // Runs on every Init, not just the first, so a reused mound starts closed.
    Close();
    SetLidEnabled(false);
}

void Molehill::Show() { Open(OpenSpeed::Immediatte); }

void Molehill::Close() {
    Utils::Play(anim.get(), ClipOf(anim.get()), 0.0f, 0.0f);
    opened = false;
}

void Molehill::Open(OpenSpeed speed) {
    if (opened) return;
    const std::string clip = ClipOf(anim.get());
    switch (speed) {
        case OpenSpeed::Immediatte:
            Utils::Play(anim.get(), clip, 1.0f, 1.0f);
            Utils::Pause(anim.get(), clip.c_str());
            break;
        case OpenSpeed::Early: Utils::Play(anim.get(), clip, 2.0f, 0.1f); break;
        case OpenSpeed::Normal: Utils::Play(anim.get(), clip, 1.0f, 0.1f); break;
    }
    opened = true;
}

void Molehill::SetLidEnabled(bool on) {
    if (hole_lid) hole_lid->SetActive(on);
}

MOLE_COMPONENT(Molehill);
