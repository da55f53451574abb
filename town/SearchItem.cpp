/*
 * Turns a still hold of the pointer into a radar that aims arrows from the mole at nearby items.
 * Init looks up the child objects and leaves them hidden; Monitor then runs each frame: a hold
 * opens contents, SetEffect re-aims the arrows while the hold lasts, SetNonLader shows a panel
 * when no arrow was found, and Hide closes and resets it all. Whether the radar is open is not
 * stored but read from the active state of contents. show_effect and use_stamina last for one hold
 * and decide on the panel and the first-use hint.
 */
#include "town/SearchItem.h"

#include <algorithm>
#include <cmath>

#include "core/DataHolder.h"
#include "core/Manager.h"
#include "core/Utils.h"
#include "engine/Animation.h"
#include "engine/Content.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "town/Item.h"
#include "ui/CustomText.h"
#include "ui/Message.h"
#include "ui/Method.h"
#include "ui/UI.h"
#include "ui/UIStomach.h"
#include "world/Mole.h"

SearchItem* SearchItem::instance = nullptr;

namespace {
engine::Vec2 LocalOf(engine::Object* o) { return Manager::ConvLocalPos(o->position().xy()); }
// The no-items panel floats this far above the mole.
constexpr float InfoAbove = 2.4f;
}  // namespace

// Called again on each frame the arrow is aimed. The target is worked out in the Manager's space,
// then turned into world space and into the parent's space, because the parent may be moved or
// scaled; the arrow keeps its own z.
void SearchItem::Effect::Play(int strength, engine::Vec2 from, float angle) {
    engine::Object* o = anim.get();
    if (!o) return;
    if (strength <= 0) {
        Stop();
        return;
    }
    o->SetActive(true);
    for (int i = 0; i < BarCount; ++i)
        if (auto* r = renderers[static_cast<size_t>(i)].get()) r->gameObject()->SetActive(i < strength);
    const engine::Vec2 local = Utils::GetTargetPos({from.x, from.y, 0.0f}, ArrowDistance, angle);
    const engine::Vec2 world = Manager::ConvWorldPos(local);
    engine::Vec3 p = o->parent() ? o->parent()->InverseTransformPoint({world.x, world.y, 0.0f})
                                 : engine::Vec3{world.x, world.y, 0.0f};
    p.z = o->localPosition().z;
    o->SetLocalPosition(p);
    o->SetLocalEulerZ(angle);
    // Started only when idle; a restart on each call would hold the clip at its beginning.
    if (auto* a = o->GetComponent<engine::Animation>(); a && !a->isPlaying() && !a->clips.empty()) a->Play(a->clips[0]);
}

void SearchItem::Effect::Stop() {
    if (engine::Object* o = anim.get()) o->SetActive(false);
}

void SearchItem::Init() {
    instance = this;
    data = DataHolder::Get();
    if (Manager* m = Manager::instance) mole = m->mole;
    contents = transform()->Find("contents");
    if (!contents) Utils::Warning("SearchItem: no child \"contents\"");
    // A missing arrow leaves its slot with an empty handle, which Play and Stop accept, so the
    // other slots still work.
    for (int n = 0; n < EffectCount; ++n) {
        Effect& e = effects[static_cast<size_t>(n)];
        e = Effect{};
        engine::Object* arrow = contents ? contents->Find("effect_search_" + std::to_string(n)) : nullptr;
        if (!arrow) {
            Utils::Warning("SearchItem: no arrow \"effect_search_" + std::to_string(n) + "\"");
            continue;
        }
        e.anim = arrow;
        for (int b = 0; b < BarCount; ++b)
            if (engine::Object* bar = arrow->Find("parts_" + std::to_string(b)))
                e.renderers[static_cast<size_t>(b)] = bar->GetComponent<engine::SpriteRenderer>();
        e.Stop();
    }
    info = transform()->Find("info");
    if (info) {
        info_icon = info->Find("icon");
        if (engine::Object* t = info->Find("text")) {
            info_text = t->GetComponent<CustomText>();
            if (info_text) info_text->Init();
        }
        if (engine::Object* bg = info->Find("bg")) info_bg = bg->GetComponent<engine::SpriteRenderer>();
        info->SetActive(false);
    }
    if (contents) contents->SetActive(false);
    touch_time = elapse_time = 0.0f;
    show_effect = use_stamina = false;
}

int SearchItem::Strength(float distance) {
    if (distance < 30.0f) return 3;
    if (distance < 60.0f) return 2;
    if (distance < 90.0f) return 1;
    return 0;
}

bool SearchItem::Monitor() {
    // Without the smell ability the pointer is not read at all, so a hold opens nothing.
    if (!data || data->ability.smell <= 0) return IsOpen();
    const engine::Vec2 pointer = engine::Input::pointerPosition();
    const float dt = engine::Time::deltaTime();
    if (engine::Input::pointerDown()) {
        if (info) info->SetActive(false);
        if (!IsOpen()) touch_pos = pointer;
        touch_time = 0.0f;
    } else if (engine::Input::pointerHeld() && IsOpen()) {
        elapse_time += dt;
        // The counter restarts from zero after each charge, so a radar held open for 2.5 s at
        // short frames costs two points. With an empty stomach nothing is taken and the radar
        // stays open. The gauge is given the value from before the deduction, so SetStomach has to
        // run ahead of DelStomach.
        if (elapse_time > ChargeTime && data->status.stomach > 0) {
            elapse_time = 0.0f;
            if (UIStomach* s = UI::GetStomach()) s->SetStomach(data->status.stomach, -1);
            data->DelStomach(1);
            use_stamina = show_effect;
        }
        SetEffect();
        SetNonLader();
    } else if (engine::Input::pointerHeld()) {
        // Straying farther than HoldDistance from the first touch pauses touch_time rather than
        // clearing it: after 0.15 s of stillness, a stray and a return, 0.05 s more opens the
        // radar.
        if (engine::Vec2::Distance(pointer, touch_pos) < HoldDistance) {
            touch_time += dt;
            if (touch_time >= HoldTime) {
                touch_time = 0.0f;
                if (contents) contents->SetActive(true);
            }
            SetEffect();
        }
    } else if (engine::Input::pointerUp()) {
        const bool was_open = IsOpen();
        elapse_time = 0.0f;
        Hide(false);
        // The finger lifted off an open radar: not a tap on the field.
        if (was_open) return true;
    }
    return IsOpen();
}

nlohmann::json SearchItem::Summary() {
    nlohmann::json j;
    const SearchItem* r = instance;
    if (!r) return nullptr;
    j["open"] = r->IsOpen();
    j["range"] = r->data ? r->data->ability.GetSmell() : 0.0f;
    j["arrows"] = nlohmann::json::array();
    for (const Effect& e : r->effects) {
        if (!e.Shown() || !r->IsOpen()) continue;
        int bars = 0;
        for (auto& b : e.renderers)
            if (b && b->gameObject()->activeSelf()) ++bars;
        j["arrows"].push_back({{"angle", std::round(e.anim->localEulerZ())}, {"bars", bars}});
    }
    j["no_items"] = r->info && r->info->activeInHierarchy();
    return j;
}

void SearchItem::ForceHide() {
    if (!instance) return;
    instance->elapse_time = 0.0f;
    instance->Hide(true);
}

void SearchItem::SetEffect() {
    items.clear();
    Topology* topo = Topology::Instance();
    Mole* ml = mole.get();
    if (!topo || !ml || !data) return;
    for (auto& h : topo->items)
        if (Item* it = h.get()) items.push_back(it);
    const engine::Vec2 from = LocalOf(ml->transform());
    // Distances are compared as whole hundredths: 12.345 and 12.349 both give 1234 and, thanks to
    // the stable sort, keep their order in the list, so such ties do not swap arrows.
    auto key = [&from](Item* it) {
        return static_cast<int>(engine::Vec2::Distance(from, LocalOf(it->transform())) * 100.0f);
    };
    std::stable_sort(items.begin(), items.end(), [&key](Item* a, Item* b) { return key(a) < key(b); });
    const float range = data->ability.GetSmell();
    std::array<float, EffectCount> taken;
    taken.fill(-1.0f);
    int index = 0;
    for (Item* it : items) {
        if (index >= EffectCount) break;
        const engine::Vec2 to = LocalOf(it->transform());
        const float angle = Utils::GetAngle({from.x, from.y, 0.0f}, {to.x, to.y, 0.0f});
        bool near_taken = false;
        for (float t : taken)
            if (t >= 0.0f && Utils::DeltaAngle(t, angle) < SameDirection) near_taken = true;
        // Skipping uses up no slot: with an arrow at 10 degrees, a farther item at 30 is passed
        // over and the next one is tried.
        if (near_taken) continue;
        const float distance = engine::Vec2::Distance(from, to);
        // Items come nearest first, so the first one out of range ends the search.
        if (distance > range) break;
        effects[static_cast<size_t>(index)].Play(Strength(distance), from, angle);
        taken[static_cast<size_t>(index)] = angle;
        show_effect = true;
        ++index;
    }
    for (int n = index; n < EffectCount; ++n) effects[static_cast<size_t>(n)].Stop();
}

void SearchItem::SetNonLader() {
    if (!info) return;
    if (show_effect) {
        if (info->activeSelf()) info->SetActive(false);
        return;
    }
    // Text, size and place are set once as the panel appears; later held frames leave it alone.
    if (info->activeSelf()) return;
    info->SetActive(true);
    if (Mole* ml = mole.get()) {
        const engine::Vec3 m = ml->transform()->position();
        info->SetPosition({m.x, m.y + InfoAbove, info->position().z});
    }
    if (!info_text) return;
    info_text->SetText(TextAsset::GetWord(TextAsset::Word::NonLader));
    const engine::Vec2 size = info_text->GetTextSize();
    float left = 0.0f;
    if (auto* bg = info_bg.get()) {
        // With text 6 wide the background is 8 wide; centred on x 0, its left edge is at -4, the
        // icon goes to -3.2 and the text to -2.5.
        bg->size = {size.x + 2.0f, size.y + 0.1f};
        left = bg->transform()->localPosition().x - bg->size.x * 0.5f;
    }
    if (engine::Object* icon = info_icon.get()) {
        Utils::SetLocalPositionX(icon, left + 0.8f);
        Utils::SetLocalPositionX(info_text->transform(), left + 0.8f + 0.7f);
    }
}

void SearchItem::Hide(bool from_sleep) {
    if (info) info->SetActive(false);
    touch_time = 0.0f;
    for (auto& e : effects) e.Stop();
    if (contents) contents->SetActive(false);
    // Must run before the flags are cleared below. The mole stays paused until the message's
    // callback marks the hint as achieved and resumes it; from then on this test keeps the hint
    // away.
    if (!from_sleep && use_stamina && data && !data->IsAcheved(Data::Key::HelpSmell)) {
        Common::Message::Show(TextAsset::GetMsg(TextAsset::Msg::HelpSmell), {0.0f, -2.5f}, [] {
            Common::Method::SetAchieved(Data::Key::HelpSmell);
            Mole::Resume();
        });
        Mole::Pause();
    }
    show_effect = false;
    use_stamina = false;
}

void SearchItem::OnDestroy() {
    if (instance == this) instance = nullptr;
}

MOLE_COMPONENT(SearchItem);
