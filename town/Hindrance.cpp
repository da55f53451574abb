/*
 * Decides which closed parts of the world open as the count of found items grows, and runs the
 * panel that tells the player how many are needed. ChkCond compares the count with a table indexed
 * by kind; ReleaseMapHindrance uses it to flag map rectangles in the game state, and Init(Data*)
 * rebuilds the live map from the state's flags. ShowCond and RemoveCond are a pair around one
 * shared panel: the first pauses play and locks parts of the UI, the second undoes both.
 */
#include "town/Hindrance.h"

#include <algorithm>

#include "core/DataHolder.h"
#include "core/Manager.h"
#include "core/TouchEvent.h"
#include "core/Utils.h"
#include "engine/Components.h"
#include "engine/Content.h"
#include "engine/World.h"
#include "media/SoundManager.h"
#include "town/Obstacles.h"
#include "ui/CustomText.h"
#include "ui/Message.h"
#include "ui/Number.h"
#include "ui/UI.h"
#include "world/Mole.h"

// Looked up by the numeric value of the kind, like the two tables below, so the row order must
// follow HindranceType. A missing last row would still compile: std::array fills the rest with
// zero, and a need of zero items counts as met from the start.
const std::array<int, Hindrance::Count> Hindrance::NeedItemCountT{
    19,  // SleepingCat
    11,  // Buckect
    11,  // Tricycle
    37,  // Basement
    25,  // ForestSquirrel
    37,  // ForestPipe
    83,  // ForestRockLower
    66,  // SewerCrack
    28,  // ForestRockUpper
    35,  // StoreCart
    28,  // Tire
    58,  // StoreB1FL
    66,  // StoreB1FR
    83,  // CarryCase
    51,  // RockB1FLower
    70,  // SeaCalm
    70,  // SeaPipe
    83,  // SeaRock
    58,  // OutOfOrder
    92,  // CaveSand
    111,  // SubwayRock
    108,  // Ammonite
    93,  // CatSubway
};

const std::array<engine::Vec2, Hindrance::Count> Hindrance::CondPos{
    engine::Vec2{0.0f, 3.5f},  // SleepingCat
    engine::Vec2{0.0f, 4.8f},  // Buckect
    engine::Vec2{0.0f, 6.0f},  // Tricycle
    engine::Vec2{0.0f, 3.2f},  // Basement
    engine::Vec2{0.0f, 3.7f},  // ForestSquirrel
    engine::Vec2{-2.5f, 0.0f},  // ForestPipe
    engine::Vec2{0.0f, 4.0f},  // ForestRockLower
    engine::Vec2{0.0f, 0.0f},  // SewerCrack
    engine::Vec2{0.0f, 2.84f},  // ForestRockUpper
    engine::Vec2{0.0f, 4.8f},  // StoreCart
    engine::Vec2{0.0f, 4.8f},  // Tire
    engine::Vec2{0.0f, 0.0f},  // StoreB1FL
    engine::Vec2{0.0f, 0.0f},  // StoreB1FR
    engine::Vec2{0.0f, 4.8f},  // CarryCase
    engine::Vec2{0.0f, 0.0f},  // RockB1FLower
    engine::Vec2{0.0f, 0.0f},  // SeaCalm
    engine::Vec2{0.0f, 0.0f},  // SeaPipe
    engine::Vec2{0.0f, 0.0f},  // SeaRock
    engine::Vec2{0.0f, 0.0f},  // OutOfOrder
    engine::Vec2{1.0f, 5.0f},  // CaveSand
    engine::Vec2{0.0f, 0.0f},  // SubwayRock
    engine::Vec2{0.0f, 0.0f},  // Ammonite
    engine::Vec2{0.0f, 3.7f},  // CatSubway
};

const std::array<engine::Vec2, Hindrance::Count> Hindrance::CameraOffset{
    engine::Vec2{0.0f, -1.15f},  // SleepingCat
    engine::Vec2{0.0f, 0.42f},  // Buckect
    engine::Vec2{0.0f, 0.0f},  // Tricycle
    engine::Vec2{0.0f, 0.0f},  // Basement
    engine::Vec2{0.0f, 0.0f},  // ForestSquirrel
    engine::Vec2{-2.5f, 0.0f},  // ForestPipe
    engine::Vec2{0.0f, 0.0f},  // ForestRockLower
    engine::Vec2{0.0f, 0.0f},  // SewerCrack
    engine::Vec2{0.0f, 0.0f},  // ForestRockUpper
    engine::Vec2{0.0f, 0.42f},  // StoreCart
    engine::Vec2{0.0f, 0.42f},  // Tire
    engine::Vec2{0.0f, 0.0f},  // StoreB1FL
    engine::Vec2{0.0f, 0.0f},  // StoreB1FR
    engine::Vec2{0.0f, 0.42f},  // CarryCase
    engine::Vec2{0.0f, 0.0f},  // RockB1FLower
    engine::Vec2{0.0f, 0.0f},  // SeaCalm
    engine::Vec2{0.0f, 0.0f},  // SeaPipe
    engine::Vec2{0.0f, 0.0f},  // SeaRock
    engine::Vec2{0.0f, 0.0f},  // OutOfOrder
    engine::Vec2{1.0f, 0.0f},  // CaveSand
    engine::Vec2{0.0f, 0.0f},  // SubwayRock
    engine::Vec2{0.0f, 0.0f},  // Ammonite
    engine::Vec2{0.0f, 0.0f},  // CatSubway
};

// Must stay above the copy that follows it: these statics are initialised from top to bottom, so a
// copy placed first would be taken from a map not yet built.
std::map<Hindrance::Type, Utils::Corner> Hindrance::MapHindrances{
    {Hindrance::Type::ForestPipe, {110.0f, 130.0f, -52.0f, -64.0f}},
    {Hindrance::Type::ForestRockLower, {70.0f, 100.0f, -80.0f, -88.0f}},
    {Hindrance::Type::ForestRockUpper, {110.0f, 130.0f, -17.0f, -26.0f}},
    {Hindrance::Type::RockB1FLower, {225.0f, 231.0f, -72.0f, -83.0f}},
    {Hindrance::Type::SeaCalm, {-184.0f, -179.0f, -28.0f, -46.0f}},
    {Hindrance::Type::SeaPipe, {-176.0f, -171.0f, -67.0f, -83.0f}},
    {Hindrance::Type::SeaRock, {-162.0f, -149.0f, -84.0f, -89.0f}},
    {Hindrance::Type::Ammonite, {98.0f, 104.0f, -140.0f, -152.0f}},
};

namespace {
// The rectangles as the table stands before any is released.
const auto kAllMapHindrances = Hindrance::MapHindrances;
}  // namespace

namespace {
int FoundInState() {
    const Data* data = DataHolder::Get();
    return data ? static_cast<int>(data->achieved_items.size()) : 0;
}
}  // namespace

std::function<int()> Hindrance::found_item_count = FoundInState;

void Hindrance::ResetForTests() {
    found_item_count = FoundInState;
    cond.reset();
}

// The bounds test turns away Max and stray values before they index the table. The need is
// inclusive: with a row of 19, 18 found items keep the kind closed and 19 open it.
bool Hindrance::ChkCond(Type type) {
    if (type == Type::None) return true;
    const int i = static_cast<int>(type);
    if (i < 0 || i >= Count) return false;
    const int found = found_item_count ? found_item_count() : 0;
    return found >= NeedItemCountT[i];
}

int Hindrance::GetNeedItemCount(Type type) {
    const int i = static_cast<int>(type);
    if (i < 0 || i >= Count) return 0;
    return NeedItemCountT[i];
}

std::optional<Hindrance::Cond> Hindrance::cond;
std::vector<Hindrance::Type> Hindrance::removed_map_hindrances;

void Hindrance::Fields(engine::FieldVisitor& v) {
    v("hindrance_type", type);
    v("obstacles", obstacles);
}

void Hindrance::OnDestroy() {
    // The panel is static and can outlive its hindrance. Left set, it would make ShowCond return
    // at once for later hindrances, so it is dropped when its owner is this object or already
    // gone.
    if (cond && (!cond->hindrance || cond->hindrance.get() == this)) cond.reset();
}

void Hindrance::Init(Data* data) {
    // Every set-up starts from the whole table, so a reload follows its store.
    MapHindrances = kAllMapHindrances;
    if (!data) return;
    for (int i = 0; i < Count; ++i)
        if (data->map_hindrances[static_cast<size_t>(i)] == 1) MapHindrances.erase(static_cast<Type>(i));
}

void Hindrance::Init() {
    circle.reset();
    within = false;
    engine::Object* c = transform()->Find("circle");
    auto* col = c ? c->GetComponent<engine::CircleCollider2D>() : nullptr;
    if (!col) return;
    circle = Circle{Manager::ConvLocalPos(col->worldCenter()), col->worldRadius()};
    col->SetEnabled(false);
}

void Hindrance::Removed() {
    if (Obstacles* o = obstacles.get()) {
        if (Topology* t = Topology::Instance()) t->RemoveOstacles(o);
        else engine::World::Destroy(o->gameObject());
        UI::SetMapAttention(type);
        obstacles = nullptr;
    }
    if (cond && cond->hindrance.get() == this) cond.reset();
    engine::World::Destroy(gameObject());
}

bool Hindrance::IsOverlap(engine::Vec2 pos) const {
    // pos must be in the Manager's local space, as the stored centre is. The edge counts as
    // inside, and a hindrance without a circle never overlaps.
    return circle && engine::Vec2::Distance(pos, circle->center) <= circle->radius;
}

Hindrance::Cond::Cond(Hindrance* h, std::function<void()> on_tap) : hindrance(h) {
    engine::Object* o = Utils::Load("Prefab/cond_hindrance", h->transform());
    obj = o;
    if (!o) {
        Utils::Warning("Hindrance: no condition panel template");
        return;
    }
    bg = Utils::GetComponent<engine::SpriteRenderer>(o, "bg");
    const int t = static_cast<int>(h->type);
    const Data* d = DataHolder::Get();
    const bool ja = d && d->settings.lang == Data::Lang::Ja;
    const std::string& text = TextAsset::GetHindranceName(h->type);
    // Each line break in the name picks the next taller panel, capped at the last: no break gives
    // 3.4, one gives 4.0, two or more give 4.6.
    const int lines = std::min(Utils::GetCharCount('\n', text), static_cast<int>(SizeHeight.size()) - 1);
    const float height = SizeHeight[static_cast<size_t>(lines)];
    if (auto* b = bg.get()) b->size = {b->size.x, height};
    // The tap area gets the same height as the background, or taps near the edge of a tall panel
    // would miss it.
    if (auto* col = o->GetComponent<engine::BoxCollider2D>()) col->size = {col->size.x, height};
    if (auto* label = Utils::GetComponent<CustomText>(o, "name")) {
        // The name fills the panel above the count row and shrinks to fit it.
        label->Init();
        label->valid_scale = true;
        label->valid_scale_x = NameWidth;
        label->valid_scale_y = height - 1.6f;
        label->SetLineSpacing(ja ? 1.1f : 0.8f);
        label->SetText(text, -1);
        Utils::SetLocalPositionY(label->transform(), 0.45f);
        name = label;
    }
    // The count row sits at the bottom of the panel, whatever its height.
    const float row = -height * 0.5f + 0.75f;
    // In a panel 3.4 high the row lands at -0.95, in one 4.6 high at -1.55.
    if (auto* label = Utils::GetComponent<CustomText>(o, "desc")) {
        label->Init();
        label->valid_scale = true;
        label->valid_scale_x = DescWidth;
        label->SetText(TextAsset::GetWord(TextAsset::Word::NeedItem), -1);
        Utils::SetLocalPositionY(label->transform(), row);
        desc = label;
    }
    if (engine::Object* slash = o->Find("slash")) Utils::SetLocalPositionY(slash, row);
    if (auto* n = Utils::GetComponent<Number>(o, "num_0")) {
        n->Init();
        n->Set(found_item_count ? found_item_count() : 0);
        Utils::SetLocalPositionY(n->transform(), row);
        num_0 = n;
    }
    if (auto* n = Utils::GetComponent<Number>(o, "num_1")) {
        n->Init();
        n->Set(t >= 0 && t < Count ? NeedItemCountT[static_cast<size_t>(t)] : 0);
        Utils::SetLocalPositionY(n->transform(), row);
        num_1 = n;
    }
    if (auto* te = o->GetComponent<TouchEvent>()) {
        te->ClickUp.AddListener(std::move(on_tap));
        touch = te;
    }
}

// Both paths end by resetting the static optional that holds the open Cond, so this object is gone
// on return and no member may be read after the call.
void Hindrance::Cond::RemoveCond() {
    if (Hindrance* h = hindrance.get()) h->RemoveCond();
    else Hindrance::cond.reset();
}

void Hindrance::ShowCond(bool touched_popup) {
    if (cond || Common::Message::Exist()) return;
    Mole* ml = Mole::instance;
    // A popup tap skips these tests. An arrival needs a mole with a point and a fresh entry into
    // the circle: within stays true after the panel closes, until OutOfRange clears it, so the
    // panel does not reopen while the beak rests there.
    if (!touched_popup && (within || !ml || !ml->HasPoint())) return;
    // The tap may outlive the hindrance, so the listener checks a handle instead of holding this.
    engine::Handle<Hindrance> self(this);
    cond.emplace(this, [self] {
        if (self) self->RemoveCond();
    });
    if (engine::Object* o = cond->obj.get()) {
        const int t = static_cast<int>(type);
        const engine::Vec2 p = t >= 0 && t < Count ? CondPos[static_cast<size_t>(t)] : engine::Vec2{};
        o->SetLocalPosition({p.x, p.y, o->localPosition().z});
        o->SetLocalScale({0.0f, 0.0f, 1.0f});
        scale_in_ = StartCoroutine(Utils::Scalling(o, 0.0f, 1.0f, 0.02f, 0.1f, nullptr));
    }
    Mole::Pause();
    UI::SetBottomUIEnabled(false);
    UI::SetPlusEnabled(false);
    if (ml) ml->running = false;
    SoundManager::PlaySe(SoundManager::SeType::Msg_0);
    within = true;
}

void Hindrance::RemoveCond() {
    if (!cond) return;
    // The calls here answer those in ShowCond; a new lock added there needs its release here.
    Mole::Resume();
    if (Data* d = DataHolder::Get()) d->ChkHindrance(type);
    UI::SetMapAttention(type);
    UI::SetBottomUIEnabled(true);
    UI::SetPlusEnabled(true);
    if (Mole* ml = Mole::instance) ml->running = true;
    SoundManager::PlaySe(SoundManager::SeType::Click_0);
    // The scale-in may still be running, so it is stopped before the panel it scales is destroyed.
    StopAllCoroutines();
    scale_in_ = {};
    if (engine::Object* o = cond->obj.get()) engine::World::Destroy(o);
    cond.reset();
}

// A hindrance at (10, 5) with an offset of (-2.5, 0) gives (7.5, 5). A kind outside the table gets
// no offset.
engine::Vec2 Hindrance::GetCameraPos() const {
    const int t = static_cast<int>(type);
    const engine::Vec2 off = t >= 0 && t < Count ? CameraOffset[static_cast<size_t>(t)] : engine::Vec2{};
    const engine::Vec3 p = transform()->localPosition();
    return {p.x + off.x, p.y + off.y};
}

void Hindrance::ReleaseMapHindrance(engine::Vec2 pos) {
    // Cleared before the early return, so callers do not read the kinds of an older pass once the
    // map is empty.
    removed_map_hindrances.clear();
    if (MapHindrances.empty()) return;
    // Collects first and erases afterwards, because erasing the current entry would invalidate the
    // loop's iterator.
    for (const auto& [kind, rect] : MapHindrances)
        if (ChkCond(kind) && rect.OverlapPoint({pos.x, pos.y})) removed_map_hindrances.push_back(kind);
    Data* d = DataHolder::Get();
    for (Type kind : removed_map_hindrances) {
        // Flagged in the state as well as erased here, since Init(Data*) starts from the full
        // table and would otherwise bring the rectangle back.
        if (d) d->SetMapHindrance(kind);
        MapHindrances.erase(kind);
    }
}

MOLE_COMPONENT(Hindrance);
