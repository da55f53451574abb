/*
 * Moves a found bonus to a fixed point, lets it glow, then hands out its worth as acorns that are
 * counted one by one. Show loads the view and Init registers it with the Manager; _Update takes it
 * through Prepare and Show and ends in Finish. AddAcorn launches an acorn and lists it in acorns,
 * and Release takes it back and counts it; the view stays until none is left to launch or in
 * flight. made_ lists the acorns created here, flying or parked, so that they can be destroyed
 * with the view.
 */
#include "ui/BonusView.h"

#include <algorithm>
#include <string>

#include "core/DataHolder.h"
#include "core/Manager.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/World.h"
#include "media/SoundManager.h"
#include "media/SpriteAsset.h"
#include "services/GameCenterManager.h"
#include "ui/IrisOut.h"
#include "ui/Message.h"
#include "ui/Method.h"
#include "ui/UI.h"
#include "ui/UIAcorn.h"
#include "ui/UIAcornObject.h"
#include "ui/UIStomach.h"
#include "world/Mole.h"

namespace {
// The camera that draws the HUD: one below the UI root, else the main camera.
engine::Camera* UICamera() {
    if (UI::instance)
        if (auto* c = UI::instance->gameObject()->GetComponentInChildren<engine::Camera>(true)) return c;
    return engine::Camera::main();
}
}  // namespace

void BonusView::Fields(engine::FieldVisitor& v) {
    v("image", image);
    v("flash", flash);
    v("aftergrow", aftergrow);
}

BonusView* BonusView::Show(Bonus::Type type, engine::Vec2 pos, int layer, int acorn_layer, int acorn_order) {
    Manager* m = Manager::instance;
    if (!m) return nullptr;
    engine::Object* o = Utils::Load("Prefab/bonus_view", m->transform());
    BonusView* v = o ? o->GetComponent<BonusView>() : nullptr;
    // A prefab without the component is destroyed again, so a failed Show leaves no object behind.
    if (!v) {
        Utils::Warning("BonusView: no Prefab/bonus_view");
        if (o) engine::World::Destroy(o);
        return nullptr;
    }
    Utils::SetPosition(o, pos);
    v->Init(type);
    if (layer != -1) Utils::SetLayer(o, layer);
    // Setting these after Init is early enough, since acorns are first made in _Update; a layer of
    // -1 leaves their sorting as it is.
    v->acorn_layer = acorn_layer;
    v->acorn_order = acorn_order;
    return v;
}

int BonusView::AcornsOf(Bonus::Type type) {
    switch (type) {
        case Bonus::Type::Acorn: return 1;
        case Bonus::Type::SilverAcorn: return SilverAcornMax;
        case Bonus::Type::GoldAcorn: return GoldAcornMax;
        case Bonus::Type::EffectAcorn: return EffectAcornMax;
        case Bonus::Type::RainbowAcorn: return RainbowAcornMax;
        default: return 0;
    }
}

void BonusView::Init(Bonus::Type t) {
    type = t;
    if (image) image->sprite = SpriteAsset::GetBonus(t);
    acorn_count = AcornsOf(t);
    if (acorn_count > 0) {
        pool = Pool();
        if (t == Bonus::Type::RainbowAcorn) SoundManager::PlaySe(SoundManager::SeType::Complete_0);
    }
    elapsed_time = 0.0f;
    if (flash) StartCoroutine(Utils::ScallingRound(flash->transform(), 0.8f, 0.85f, 0.02f, 0.1f, 1000, 0.0f, nullptr));
    if (aftergrow) StartCoroutine(Utils::ScallingRound(aftergrow.get(), 0.4f, 0.43f, 0.02f, 0.1f, 1000, 0.0f, nullptr));
    Manager::AddUpdate(this);
    state = State::Prepare;
}

void BonusView::Early() {
    // Skips the flight and the glow, so the next _Update launches acorns by AcornInterval, or
    // finishes if the type gives none.
    state = State::Show;
    elapsed_time += Manager::DeltaTime();
}

void BonusView::_Update() {
    const float dt = Manager::DeltaTime();
    switch (state) {
        case State::Prepare: {
            bool there = true;
            if (engine::Object* pic = image ? image->transform() : nullptr) {
                const engine::Vec2 cur = pic->localPosition().xy();
                const float d = engine::Vec2::Distance(cur, Target);
                const float step = PrepareSpeed * dt;
                // The last step lands on Target itself, which prevents overshoot and also keeps a
                // distance of 0 out of the division.
                const engine::Vec2 next = d <= step ? Target : cur + (Target - cur) / d * step;
                Utils::SetPosition(pic, next);
                there = engine::Vec2::Distance(next, Target) <= 0.01f;
            }
            if (!there) break;
            if (aftergrow) aftergrow->SetLocalEulerZ(aftergrow->localEulerZ() + 10.0f * dt);
            elapsed_time += dt;
            if (elapsed_time < GlowTime) break;
            if (acorn_count <= 0) {
                Finish();
                break;
            }
            // The first acorn leaves at once and the others follow one AcornInterval apart: a
            // count of 3 takes two intervals.
            AddAcorn();
            state = State::Show;
            if (image) image->gameObject()->SetActive(false);
            StopAllCoroutines();
            elapsed_time = 0.0f;
            break;
        }
        case State::Show:
            if (acorn_count > 0) {
                elapsed_time += dt;
                if (elapsed_time >= AcornInterval) {
                    elapsed_time = 0.0f;
                    AddAcorn();
                }
            }
            // Both tests are needed: with nothing left to launch, acorns in flight have still to
            // be released and counted.
            if (acorn_count <= 0 && acorns.empty()) Finish();
            break;
        case State::Hide: break;
    }
}

void BonusView::AddAcorn() {
    engine::Object* self = transform();
    auto* a = static_cast<UIAcornObject*>(pool.Use([this, self]() -> Pool::Object {
        engine::Object* o = Utils::Load("Prefab/acorn_obj", self);
        UIAcornObject* made = o ? o->GetComponent<UIAcornObject>() : nullptr;
        // Kept apart from acorns, since a released one leaves that list but still has to be
        // destroyed with the view.
        if (made) made_.emplace_back(made);
        else if (o) engine::World::Destroy(o);
        return made;
    }));
    // Lowered even when no acorn could be made, so a missing prefab does not keep the view alive
    // for ever.
    --acorn_count;
    if (!a) {
        // Without a flying acorn the acorn still counts.
        Utils::Warning("BonusView: no Prefab/acorn_obj");
        Count();
        return;
    }
    a->gameObject()->name = "acorn_" + std::to_string(acorns.size());
    a->gameObject()->SetParent(self);
    a->Init(this);
    acorns.emplace_back(a);
    if (acorn_layer != -1) a->SetSortingLayerOrder(gameObject()->layer, acorn_layer, acorn_order);

    engine::Vec3 at = image ? image->transform()->position() : self->position();
    engine::Camera* main = engine::Camera::main();
    engine::Camera* ui = UICamera();
    if (main && ui && main != ui) at = Utils::ConvCamera(main, ui, at);
    const engine::Vec2 local = Manager::ConvLocalPos(at.xy());
    a->Capture();
    Utils::SetPosition(a->transform(), local);
}

void BonusView::Release(UIAcornObject* acorn) {
    auto it = std::find_if(acorns.begin(), acorns.end(), [acorn](auto& h) { return h.get() == acorn; });
    // An unknown or already released acorn is ignored, so a second call does not count it twice.
    if (!acorn || it == acorns.end()) return;
    acorns.erase(it);
    pool.Release(acorn);
    acorn->gameObject()->SetParent(Pool::GetHolder());
    Count();
}

void BonusView::Count() {
    Data* d = DataHolder::Get();
    if (!d) return;
    // An EffectAcorn adds nothing to the total here, though the score is still sent.
    if (type != Bonus::Type::EffectAcorn) UIAcorn::Add(*d, 1);
    GameCenterManager::SendScore(d->GetAcorn(), GameCenterManager::BoardId::Daily_Ranking);
    UI::SetStatusAttention();

    // The opening lesson on abilities, once the first acorns are in.
    if (d->IsAcheved(Data::Key::HelpAcorn) && !d->IsAcheved(Data::Key::GetOpeningAcorn) && d->GetAcorn() >= 3 &&
        !Common::Method::ExistMsg() && !Common::IrisOut::Exist()) {
        // The ExistMsg test keeps the next acorns from opening the lesson twice while its message
        // is up. If another message or the iris is in the way, a later acorn tries again.
        Data::SetDeter(true);
        if (Manager::instance && Manager::instance->mole) Manager::instance->mole->SetStay(1, 2);
        // Closing it starts the status-screen guide; the held writes end when
        // the status screen first closes.
        Common::Message::Show(TextAsset::GetMsg(TextAsset::Msg::Levelup), {0.0f, -2.5f},
                              [] { UI::SetGuideStatus(); });
    }

    UIStomach* gauge = UI::GetStomach();
    const bool ui_mode = Manager::instance && Manager::instance->ui_mode;
    if (gauge && !gauge->gameObject()->activeSelf() && UIStomach::IsEnabled()) UI::SetUIStomachEnabled(!ui_mode);
}

void BonusView::Finish() {
    Manager::RemoveUpdate(this);
    state = State::Hide;
    DestroyAcorns();
    engine::World::Destroy(gameObject());
}

// Runs from Finish and again from OnDestroy, which also covers a view destroyed midway; after
// Finish the second run finds made_ empty. The new pool forgets the destroyed acorns, so none of
// them is handed out again.
void BonusView::DestroyAcorns() {
    for (auto& h : made_)
        if (UIAcornObject* a = h.get()) engine::World::Destroy(a->gameObject());
    made_.clear();
    acorns.clear();
    pool = Pool();
}

int BonusView::MadeCount() const {
    // Handles to acorns that are already destroyed read as false and are left out.
    return static_cast<int>(std::count_if(made_.begin(), made_.end(), [](auto& h) { return static_cast<bool>(h); }));
}

// Parked acorns sit under the pool holder, which outlives the scene.
void BonusView::OnDestroy() { DestroyAcorns(); }

MOLE_COMPONENT(BonusView);
