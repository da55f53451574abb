/*
 * Plays one body part's motion clips through AnimationManager and remembers its resting pose. Init
 * has to run first: it finds the sprite and the animation, registers anim_data and builds the
 * index Play looks motions up in. Without anim_data, Play, Pause, Resume and Stop do nothing. Clip
 * events come back through OnClipEvent, from which the left arm sets off the digging sound.
 */
#include "world/MoleParts.h"

#include "core/Manager.h"
#include "core/Utils.h"
#include "world/Mole.h"

namespace {
// Indexed by MoleParts::Type, so the names must keep the order of the enum: Arm_L is 6 in both.
constexpr const char* PartNames[] = {
    "Head", "Face", "Neck", "Eye", "Beak_Root", "Beak", "Arm_L", "Arm_L_Upper", "Arm_L_Lower", "Arm_R",
    "Arm_R_Upper", "Arm_R_Lower", "Head_Shadow", "Body", "Body_Shadow", "Waist", "Hip", "Stomach",
    "Leg_L", "Leg_L_Foot", "Leg_R", "Leg_R_Foot", "Waist_Shadow", "Root"};
}  // namespace

const char* MoleParts::TypeName(Type t) {
    int i = static_cast<int>(t);
    return i >= 0 && i < TypeCount ? PartNames[i] : "None";
}

void MoleParts::Fields(engine::FieldVisitor& v) {
    v("part", type);
    v("motions", motions_json);
}

void MoleParts::OnDestroy() {
    // The manager is told to drop its record before this component goes away.
    if (anim_data) AnimationManager::Remove(anim_data);
    anim_data = nullptr;
}

bool MoleParts::OnClipEvent(const std::string& name, int) {
    if (name == "PlayDiggingAudio") {
        PlayDiggingAudio();
        return true;
    }
    return false;
}

// Prefers the named default, then the first clip, and gives an empty string when there is neither.
std::string MoleParts::DefaultClip() const {
    if (!anim) return {};
    if (!anim->defaultClip.empty()) return anim->defaultClip;
    return anim->clips.empty() ? std::string() : anim->clips.front();
}

void MoleParts::Init(Mole* m) {
    mole = m;
    engine::Vec3 p = transform()->localPosition();
    default_pos = {p.x, p.y};
    default_angle = transform()->localEulerZ();
    sr = GetComponent<engine::SpriteRenderer>();
    anim = GetComponent<engine::Animation>();
    // The check on anim_data keeps a second Init from registering the animation twice.
    if (anim && !anim_data) {
        anim_data = AnimationManager::Add(anim.get(), DefaultClip());
        if (anim->playAutomatically) AnimationManager::Play(anim_data, DefaultClip(), 1.0f, 0.0f);
    }
    // Parsed only once. A missing or mistyped field keeps its default, and the entry is still
    // added.
    if (motions.empty() && motions_json.is_array()) {
        for (auto& j : motions_json) {
            Motion rec;
            if (j.contains("type") && j["type"].is_number_integer()) rec.type = static_cast<Motion::Type>(j["type"].get<int>());
            if (j.contains("clip") && j["clip"].is_string()) rec.clip = j["clip"].get<std::string>();
            motions.push_back(rec);
        }
    }
    MotionTypeToIndex.clear();
    for (size_t i = 0; i < motions.size(); ++i) {
        if (MotionTypeToIndex.count(motions[i].type))
            Utils::Warning("Duplicate Motion.Type: " + std::to_string(static_cast<int>(motions[i].type)));
        // With duplicates the later entry wins, as it overwrites the index.
        MotionTypeToIndex[motions[i].type] = i;
    }
}

void MoleParts::Play(Motion::Type m, float speed, float normalized_time) {
    auto it = MotionTypeToIndex.find(m);
    if (it == MotionTypeToIndex.end() || !anim_data) return;
    const Motion& entry = motions[it->second];
    // Asking for the running motion again does not restart it, so repeated calls are harmless, but
    // a new speed is ignored too. Once the clip has ended, the same motion starts afresh.
    if (entry.type == motion && anim_data->isPlaying) return;
    motion = m;
    AnimationManager::Play(anim_data, entry.clip, speed, normalized_time);
}

void MoleParts::Pause() {
    if (anim_data) AnimationManager::Pause(anim_data, DefaultClip(), 0.0f);
}

void MoleParts::Resume() {
    if (anim_data) AnimationManager::Resume(anim_data);
}

void MoleParts::Stop() {
    if (anim_data) AnimationManager::Stop(anim_data, 0.0f);
}

bool MoleParts::IsPlaying() const { return HasAnimation() && anim_data->isPlaying; }

// Measured from the resting position, so repeated calls do not add up.
void MoleParts::SetOffsetY(float offset) { Utils::SetLocalPositionY(transform(), default_pos.y + offset); }

void MoleParts::Cleanup() {
    Utils::SetPosition(transform(), default_pos);
    transform()->SetLocalEulerZ(default_angle);
}

bool MoleParts::SetSortingOrder(int order) {
    if (!sr) return false;
    sr->sortingOrder = order;
    return true;
}

int MoleParts::GetSortingOrder() const { return sr ? sr->sortingOrder : -1; }

void MoleParts::PlayDiggingAudio() {
    Mole* m = mole.get();
    // Only the left arm sounds, and only while the mole digs; the same event on another part stays
    // silent.
    if (type == Type::Arm_L && m && m->state == Mole::State::Digging) m->SoundDigging();
}

engine::Vec2 MoleParts::Mpos() const { return Manager::ConvLocalPos(transform()->position().xy()); }

MOLE_COMPONENT(MoleParts);
