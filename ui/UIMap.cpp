/*
 * Shows the map of the current area, uncovering the explored cells with stretched masks, and lets
 * the player scroll it, list items still to be found and pay acorns to warp. Show rebuilds the
 * picture from the saved data: it places the mole, sets hindrances and place names, then has
 * Reveal lay the masks and count the cells behind the percentage. Item mode and warp mode exclude
 * each other, and a tapped warp icon opens the WarpInfo dialog, which charges the price, closes
 * the map and hands over to Topology. The `running` flag gates the drag, tap and bar handlers.
 * OnClose drops the masks and pulses, so the next opening starts afresh.
 */
#include "ui/UIMap.h"

#include <algorithm>
#include <cmath>

#include "core/DataHolder.h"
#include "core/Manager.h"
#include "core/TouchEvent.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/TextMeasure.h"
#include "engine/World.h"
#include "media/DisplayManager.h"
#include "media/SoundManager.h"
#include "town/Train.h"
#include "ui/Common.h"
#include "ui/CustomText.h"
#include "ui/Message.h"
#include "ui/Method.h"
#include "ui/Number.h"
#include "ui/Paper.h"
#include "ui/UI.h"
#include "ui/UIAcorn.h"
#include "world/Mole.h"

namespace {
using Se = SoundManager::SeType;
using WT = Data::WarpData::Type;

// A mask in the first row is placed and stretched to reach past the picture's
// top edge; one that reaches the last row grows on past its bottom edge.
constexpr float TopRowMaskY = 3.1f;
constexpr float TopRowMaskScaleY = 109.0f;
constexpr float LastRowExtraScaleY = 31.0f;

template <typename T>
T* Comp(engine::Object* o) {
    return o ? o->GetComponent<T>() : nullptr;
}
void Alpha(engine::SpriteRenderer* sr, float a) {
    if (sr) sr->color.a = a;
}
// A CustomText wins over a plain TextMesh on the same object; a null object or one with neither is
// left alone.
void TextAlpha(engine::Object* o, float a) {
    if (auto* ct = Comp<CustomText>(o)) ct->SetAlpha(a);
    else if (auto* tm = Comp<engine::TextMesh>(o)) tm->color.a = a;
}
void Active(engine::Object* o, bool on) {
    if (o) o->SetActive(on);
}
// For component handles: switches the object the component sits on. Object handles are passed with
// .get() and reach the overload above.
template <typename H>
void Active(const H& h, bool on) {
    if (h) h->gameObject()->SetActive(on);
}
void Enable(TouchEvent* e, bool on) {
    if (e) e->SetEnabled(on);
}
// Null when there is no data or the index lies outside `areas`, so callers must test it. The
// pointer goes into the vector and must not be kept across a change to `areas`.
const Data::Area* CurrentArea(const Data* d) {
    if (!d || d->current_area < 0 || d->current_area >= static_cast<int>(d->areas.size())) return nullptr;
    return &d->areas[d->current_area];
}
}  // namespace

// Local y of the warp dialog, indexed by warp type; WarpInfo::Show reads it without a range check.
const std::array<float, Data::WarpData::Count> UIMap::WarpInfo::Pos = {-0.64f, -0.49f, -1.34f, -3.25f, -0.73f, -2.21f,
                                                                        -1.76f, -4.01f, -5.4f,  -5.4f,  -1.94f};

// ---- Figures -----------------------------------------------------------------

float UIMap::CompletedPer() {
    // Counts straight from the saved cells, not from `completed`, so the share is right even when
    // the screen was never opened.
    const Data::Area* area = CurrentArea(Manager::GetData() ? Manager::GetData() : DataHolder::Get());
    if (!area) return 0.0f;
    int cells = 0;
    // The area may hold fewer rows than the map has; the absent ones count as unexplored but still
    // weigh in the divisor.
    for (int y = 0; y < Rows && y < static_cast<int>(area->map_data.size()); ++y)
        for (int x = 0; x < Columns; ++x) cells += area->map_data[y].completed[x] == 1;
    return std::clamp(static_cast<float>(cells) / static_cast<float>(CellCount), 0.0f, 1.0f);
}

// Splits the share into whole percent, tenths and hundredths, cut off and not rounded. A share of
// 0.8125 gives 81, then 812 % 10 = 2, then 8125 % 10 = 5, shown as 81.25.
std::array<int, 3> UIMap::Figure(int cells) {
    // Only a full map may read 100. Below that the whole part is held at 99, so float rounding
    // cannot announce a finished map early.
    if (cells >= CellCount) return {100, 0, 0};
    const float s = static_cast<float>(cells) / static_cast<float>(CellCount);
    return {std::min(static_cast<int>(s * 100.0f), 99), static_cast<int>(s * 1000.0f) % 10,
            static_cast<int>(s * 10000.0f) % 10};
}

// Turns a world position into the scroller's local space by way of its fraction of the world: a
// fraction of 0.5 in x lands at Left + Width / 2.
engine::Vec2 UIMap::MapPos(engine::Vec2 world) {
    const engine::Vec2 f = Topology::GetMapPer(world);
    return {Left + f.x * Width, Bottom + f.y * Height};
}

// ---- Set-up ------------------------------------------------------------------

void UIMap::Init(UI* root) {
    ui = root;
    data = root && root->data ? root->data : Manager::GetData();
    if (!data) data = DataHolder::Get();
    engine::Object* t = gameObject();
    engine::Object* c = t->Find("contents");
    contents = Comp<TouchEvent>(c);
    // Marked initialized even so, which keeps Show from running Init again; the handles stay empty
    // and the later code tests them.
    if (!c) {
        engine::Log::Warning("map screen: no contents");
        initialized = true;
        return;
    }
    b_close = Comp<TouchEvent>(c->Find("b_close"));
    completed_text = c->Find("completed/text");
    num_0 = Comp<Number>(c->Find("completed/num_0"));
    num_1 = Comp<Number>(c->Find("completed/num_1"));
    num_2 = Comp<Number>(c->Find("completed/num_2"));
    mole = c->Find("mole");
    mole_bg = c->Find("mole/bg");
    bar = Comp<TouchEvent>(c->Find("bar"));
    knob = c->Find("bar/knob");
    b_item = Comp<TouchEvent>(c->Find("b_item"));
    b_item_sr = Comp<engine::SpriteRenderer>(c->Find("b_item"));
    b_item_text = c->Find("b_item/text");
    item_info_text = c->Find("item_info");
    b_warp = Comp<TouchEvent>(c->Find("b_warp"));
    b_warp_sr = Comp<engine::SpriteRenderer>(c->Find("b_warp"));
    b_warp_text = c->Find("b_warp/text");
    scroller = c->Find("scroller");
    if (scroller) {
        map = Comp<engine::SpriteRenderer>(scroller->Find("map"));
        train = scroller->Find("train");
        map_bg = scroller->Find("bg");
        // The number in the object's name is the index cast to the place type in SetPlaces, so the
        // prefab's numbering has to follow that enum.
        for (int i = 0; i < PlaceCount; ++i) {
            place_text[i] = scroller->Find("text_" + std::to_string(i));
            place_bg[i] = Comp<engine::SpriteRenderer>(scroller->Find("text_" + std::to_string(i) + "/bg"));
        }
        for (int i = 0; i < Hindrance::Count; ++i) {
            engine::Object* h = scroller->Find("hindrance_" + std::to_string(i));
            hindrances[i] = Comp<engine::SpriteRenderer>(h);
            hindrance_text[i] = h ? h->Find("text") : nullptr;
        }
        for (int i = 0; i < Data::GroupCount; ++i) {
            engine::Object* a = scroller->Find("area_" + std::to_string(i));
            item_areas[i] = a;
            item_icons[i] = Comp<engine::SpriteRenderer>(a ? a->Find("item") : nullptr);
            item_numbers[i] = Comp<Number>(a ? a->Find("item/num") : nullptr);
            if (item_numbers[i]) item_numbers[i]->Init();
        }
        for (int i = 0; i < Data::WarpData::Count; ++i) {
            engine::Object* w = scroller->Find("b_warp_" + std::to_string(i));
            warps[i] = Comp<engine::SpriteRenderer>(w);
            touch_warps[i] = Comp<TouchEvent>(w);
            // `i` is captured by value, so each icon reports its own warp type.
            if (touch_warps[i]) touch_warps[i]->ClickUp.AddListener([this, i] { OnTouchWarp(i); });
        }
    }
    for (auto* n : {num_0.get(), num_1.get(), num_2.get()})
        if (n) n->Init();
    if (contents) {
        contents->ClickDown.AddListener([this] { OnScrollDown(); });
        contents->ClickMove.AddListener([this] { OnScroll(); });
        contents->ClickUp.AddListener([this] { OnTouchUp(); });
    }
    if (b_close) b_close->ClickUp.AddListener([this] { OnClose(); });
    if (bar) bar->ClickMove.AddListener([this] { OnBar(); });
    if (b_item) b_item->ClickUp.AddListener([this] { OnTouchItem(); });
    if (b_warp) b_warp->ClickUp.AddListener([this] { OnTouchWarpIcon(); });
    warp_info.Init(this, c->Find("warp_info"));
    masks.assign(static_cast<size_t>(CellCount), {});
    initialized = true;
}

void UIMap::SetEnabled(bool enabled) {
    gameObject()->SetActive(enabled);
    DisplayManager::SetMainCamBlur(enabled);
}

void UIMap::SetTouchEnabled(bool enabled) {
    Enable(b_close.get(), enabled);
    Enable(b_warp.get(), enabled);
    Enable(bar.get(), enabled);
}

// Off while the warp dialog is up: icons, bar and dragging stop together. The dialog's cancel,
// OnCloseSelect and OnClose turn it on again.
void UIMap::SetButtonEnabled(bool on) {
    for (int i = 0; i < Data::WarpData::Count; ++i) {
        Enable(touch_warps[i].get(), on);
        // Back to white, which takes off the WarpSelect tint, while the icon keeps its own alpha.
        if (warps[i]) warps[i]->color = {1, 1, 1, warps[i]->color.a};
    }
    Enable(b_warp.get(), data && data->HasWarp(static_cast<Data::Area::Type>(data->current_area)));
    Enable(bar.get(), on);
    running = on;
}

// ---- Opening -----------------------------------------------------------------

void UIMap::SetMole() {
    if (!mole || !scroller) return;
    Manager* m = Manager::Instance();
    // With no mole to ask, the map centres on the world's origin.
    engine::Vec2 pos{0, 0};
    if (m && m->mole) {
        const engine::Vec3 p = m->mole->transform()->localPosition();
        pos = {p.x, p.y};
    }
    const engine::Vec2 mp = MapPos(pos);
    // The layer moves opposite to the mole to bring it to the middle, as far as the limits allow.
    // MapLimitLeft is the larger value and MapLimitRight the smaller.
    float layer = -mp.x;
    if (layer > MapLimitLeft) layer = MapLimitLeft;
    else if (layer < MapLimitRight) layer = MapLimitRight;
    const engine::Vec3 s = scroller->localPosition();
    scroller->SetLocalPosition({layer, s.y, s.z});
    const engine::Vec3 mo = mole->localPosition();
    // The mole is a child of `contents`, not of the scroller, so the layer's shift is added by
    // hand. At map x 2 with the layer at -2 it stands at 0; if a limit held the layer at -1.5 it
    // would stand at 0.5.
    mole->SetLocalPosition({layer + mp.x, mp.y, mo.z});
}

void UIMap::Show() {
    if (!initialized) Init(UI::instance);
    if (engine::Object* c = gameObject()->Find("contents")) Common::Method::SetScale(c, 1.0f);
    running = true;
    SetEnabled(true);
    completed = 0;
    if (engine::Object* title = gameObject()->Find("contents/title"))
        Common::SetLabel(title, TextAsset::GetWord(TextAsset::Word::MenuMap));
    SetMole();
    // Both modes are switched off before SetHindrances runs. SetEnableItem also sets which
    // hindrances are active and would hide the pulsing marks if it came later.
    SetEnableWarp(false);
    SetEnableItem(false);
    Common::SetLabel(b_item_text.get(), TextAsset::GetWord(TextAsset::Word::Item));
    Common::SetLabel(b_warp_text.get(), TextAsset::GetWord(TextAsset::Word::Warp));
    SetHindrances();
    SetPlaces();
    if (train) {
        float tx = 0.0f;
        if (Topology* topo = Topology::Instance(); topo && topo->train)
            tx = topo->train->transform()->localPosition().x;
        const engine::Vec3 p = train->localPosition();
        train->SetLocalPosition({tx * TrainCoef, p.y, p.z});
    }
    // Needs the scroller position that SetMole has just set.
    SetKnob();
    // Fills `completed`, which the finished-map check further down relies on.
    Reveal();
    Common::SetLabel(completed_text.get(), TextAsset::GetWord(TextAsset::Word::CompletionRate));
    Active(b_item, true);
    SetItems();
    Active(b_warp, data && data->HasWarp(static_cast<Data::Area::Type>(data->current_area)));
    SetButtonEnabled(true);
    if (mole) {
        Alpha(Comp<engine::SpriteRenderer>(mole.get()), 1.0f);
        Active(mole_bg.get(), true);
    }
    Active(map_bg.get(), false);
    Manager::SetUI();
    SoundManager::PlaySe(Se::Open_1);
    if (completed >= CellCount && data && !data->IsAcheved(Data::Key::MapCompleted_0)) {
        running = false;
        SetTouchEnabled(false);
        // The achievement is recorded when the message is dismissed, not when it appears; from
        // then on the check above keeps it from coming back.
        Common::Message::Show(TextAsset::GetMsg(TextAsset::Msg::MapCompleted_0), {0, 0}, [this] {
            if (data) data->SetAchieved(Data::Key::MapCompleted_0);
            SetTouchEnabled(true);
            Manager::SetUI();
            UI::SetBottomUIEnabled(false);
            running = true;
        });
        Common::Message::SetUIFront();
        Paper::Show(gameObject(), {0.0f, -1.5f}, 0.1f, 3000);
    }
}

void UIMap::SetPlaces() {
    const Data::Lang lang = data ? data->settings.lang : Data::Lang::En;
    const bool cjk = lang == Data::Lang::Ja || lang == Data::Lang::Zh_cn || lang == Data::Lang::Zh_tw ||
                     lang == Data::Lang::Ko;
    for (int i = 0; i < PlaceCount; ++i) {
        engine::Object* t = place_text[i].get();
        if (!t) continue;
        Common::SetLabel(t, TextAsset::GetMapName(static_cast<Type>(i)));
        if (auto* ct = t->GetComponent<CustomText>()) ct->SetCharacterSize(cjk ? PlaceSizeCjk : PlaceSize);
        // Measured last, once the label and the character size are in place, so the backing fits
        // the text in the current language with 0.2 to spare. A backing without a height gets 0.4.
        if (auto* tm = t->GetComponent<engine::TextMesh>(); tm && place_bg[i]) {
            const float w = engine::TextMeasure::MeshSize(*tm).x;
            const float h = place_bg[i]->size.y > 0 ? place_bg[i]->size.y : 0.4f;
            place_bg[i]->size = {w + 0.2f, h};
        }
    }
}

// Sorts each hindrance by two tests. If ChkCond passes, it shows as a faint pulsing mark when its
// `chk_hindrances` entry is 1 and its `map_hindrances` entry is 0, and is hidden otherwise. If
// ChkCond fails, it shows solid with an item count when the `chk_hindrances` entry is 1, and is
// hidden otherwise.
void UIMap::SetHindrances() {
    // Old pulses are stopped first; otherwise a second call would leave two routines scaling the
    // same object.
    for (auto& p : pulses) Utils::StopCoroutine(this, p);
    pulses.clear();
    if (!data) return;
    bool fresh = false;
    for (int i = 0; i < Hindrance::Count; ++i) {
        engine::SpriteRenderer* sr = hindrances[i].get();
        if (!sr) continue;
        engine::Object* o = sr->gameObject();
        const auto type = static_cast<Hindrance::Type>(i);
        const bool met = data->chk_hindrances[i] == 1;
        if (Hindrance::ChkCond(type)) {
            if (met && data->map_hindrances[i] == 0) {
                o->SetActive(true);
                sr->maskInteraction = engine::MaskInteraction::VisibleOutsideMask;
                sr->sortingOrder = 21;
                sr->color.a = 0.4f;
                Active(hindrance_text[i].get(), false);
                pulses.push_back(StartCoroutine(Utils::ScallingRound(o, 1.2f, 1.4f, 0.02f, 0.05f, 1000, 0.0f, nullptr)));
                // Read before CheckedMapHindrance is told of the mark, so the message comes up for
                // newly shown marks. Several new ones share a single message.
                if (data->checked_map_hindrances[i] == 0) fresh = true;
                data->CheckedMapHindrance(type, 1);
            } else {
                o->SetActive(false);
            }
        } else {
            sr->color.a = 1.0f;
            o->SetActive(true);
            Active(hindrance_text[i].get(), false);
            if (met) {
                if (hindrance_text[i]) {
                    hindrance_text[i]->SetActive(true);
                    // Items found over items needed: 12 found with 30 needed reads "12/30".
                    Common::SetLabel(hindrance_text[i].get(), std::to_string(data->achieved_items.size()) + "/" +
                                                                  std::to_string(Hindrance::GetNeedItemCount(type)));
                }
                sr->maskInteraction = engine::MaskInteraction::VisibleOutsideMask;
                sr->sortingOrder = 21;
            } else {
                o->SetActive(false);
                sr->maskInteraction = engine::MaskInteraction::VisibleInsideMask;
                sr->sortingOrder = 10;
            }
        }
    }
    if (fresh) {
        running = false;
        Enable(b_close.get(), false);
        Common::Message::Show(TextAsset::GetMsg(TextAsset::Msg::RemoveHindrance), {0, 0}, [this] {
            Enable(b_close.get(), true);
            running = true;
            Manager::SetUI();
            UI::SetBottomUIEnabled(false);
        }, {Common::Message::Picture::MapHindrance});
        Common::Message::SetUIFront();
    }
}

// ---- Reveal ------------------------------------------------------------------

bool UIMap::Explored(int x, int y) const {
    // Positions outside the grid or past the stored rows count as unexplored, so callers can scan
    // without checking bounds first.
    const Data::Area* area = CurrentArea(data);
    return area && y >= 0 && y < static_cast<int>(area->map_data.size()) && x >= 0 && x < Columns &&
           area->map_data[y].completed[x] == 1;
}

// Length of the unbroken explored run from this cell towards higher rows, the cell itself
// included. With rows 3 to 5 explored and row 6 not, row 3 gives 3 and row 5 gives 1; an
// unexplored cell gives 0.
int UIMap::GetColumnCount(int x, int y) const {
    int n = 0;
    for (int r = y; r < Rows && Explored(x, r); ++r) ++n;
    return n;
}

// Walks `mask_list`, which holds each object once; `masks` repeats the same object for every cell
// it covers. Masks are switched off before being destroyed, so an old one cannot show beside its
// replacement.
void UIMap::ClearMasks() {
    for (auto& m : mask_list)
        if (m) {
            m->SetActive(false);
            engine::World::Destroy(m.get());
        }
    mask_list.clear();
    masks.assign(static_cast<size_t>(CellCount), {});
}

void UIMap::Reveal() {
    if (masks.size() != static_cast<size_t>(CellCount)) masks.assign(static_cast<size_t>(CellCount), {});
    ClearMasks();
    completed = 0;
    // Row by row from the top left: SetMask extends only to the right and towards higher rows, so
    // the scan has to start at the corner it grows from.
    for (int y = 0; y < Rows; ++y)
        for (int x = 0; x < Columns; ++x) SetMask(x, y);
    SetFigure();
}

// Covers a whole block of explored cells with one mask object instead of one per cell, growing
// from the given cell, and notes the block in `masks` so that later cells in it need no object.
void UIMap::SetMask(int x, int y) {
    if (!Explored(x, y)) return;
    // Counted before the test for an existing mask; a cell already covered by a neighbour's mask
    // still belongs in the percentage.
    ++completed;
    const size_t at = static_cast<size_t>(y) * Columns + x;
    if (masks[at]) return;
    if (!scroller) return;
    engine::Object* m = engine::Content::Instantiate("Prefab/map_mask", scroller.get());
    if (!m) return;
    mask_list.push_back(m);
    m->layer = scroller->layer;
    const engine::Vec2 p = MapPos(Topology::ReverseByHash(x, y));
    engine::Vec3 scale = m->localScale();
    float py = p.y;
    // This replaces the prefab's height, and the run's extension is added to it below, so a
    // top-row mask can still reach down over further rows.
    if (y == 0) {
        py = TopRowMaskY;
        scale.y = TopRowMaskScaleY;
    }
    m->SetLocalPosition({p.x, py, 0.0f});
    // Columns join only while their runs are equally long, which keeps the block a rectangle. With
    // runs of 3, 3 and 2 side by side, the first two share a mask widened by one ExtensionX and
    // heightened by two ExtensionY; the third column gets its own.
    const int run = GetColumnCount(x, y);
    int last = x;
    for (int cx = x + 1; cx < Columns; ++cx) {
        if (!Explored(cx, y) || GetColumnCount(cx, y) != run) break;
        last = cx;
        scale.x += ExtensionX;
    }
    if (run > 1) scale.y += static_cast<float>(run - 1) * ExtensionY;
    // The block may take in cells an earlier mask covers, for instance when a column to the right
    // began one row higher. Their entries are overwritten, but `mask_list` keeps both objects for
    // ClearMasks.
    for (int r = y; r < y + run; ++r)
        for (int cx = x; cx <= last; ++cx) masks[static_cast<size_t>(r) * Columns + cx] = m;
    if (y + run == Rows) scale.y += LastRowExtraScaleY;
    m->SetLocalScale(scale);
}

void UIMap::SetFigure() {
    const std::array<int, 3> f = Figure(completed);
    if (num_0) num_0->Set(f[0]);
    if (num_1) num_1->Set(f[1]);
    if (num_2) num_2->Set(f[2]);
    if (completed < CellCount)
        engine::Log::Info("map completed " +
                          std::to_string(static_cast<float>(completed) / static_cast<float>(CellCount)));
}

// ---- Districts and modes -----------------------------------------------------

void UIMap::SetItems() {
    // Cleared first because the loop only adds. An item counts when its condition holds, its
    // territory belongs to a group and the player does not have it yet.
    item_groups.fill(0);
    if (data)
        for (const auto& [type, meta] : Item::MetaMap) {
            if (!Item::ChkCond(type) || meta.territory == Territory::Type::None) continue;
            auto g = Territory::GroupMap.find(meta.territory);
            if (g == Territory::GroupMap.end()) continue;
            const int gi = static_cast<int>(g->second);
            if (gi >= 0 && gi < Data::GroupCount && !data->HasItem(type)) ++item_groups[gi];
        }
    for (int i = 0; i < Data::GroupCount; ++i) {
        if (item_numbers[i]) {
            item_numbers[i]->Set(item_groups[i]);
            item_numbers[i]->SetAlpha(item_groups[i] > 0 ? 1.0f : 0.4f);
        }
        Alpha(item_icons[i].get(), item_groups[i] > 0 ? 1.0f : 0.3f);
    }
}

// Dims the button and the map while the mode is on, and shows only the warps achieved in the
// current area.
void UIMap::SetEnableWarp(bool on) {
    Alpha(b_warp_sr.get(), on ? 0.3f : 1.0f);
    TextAlpha(b_warp_text.get(), on ? 0.3f : 1.0f);
    Alpha(map.get(), on ? 0.4f : 1.0f);
    const Data::Area* area = CurrentArea(data);
    for (int i = 0; i < Data::WarpData::Count; ++i)
        if (warps[i]) warps[i]->gameObject()->SetActive(on && area && area->warp.achieved[i] == 1);
    warp_enable = on;
}

// Item mode shows the districts whose `invasion` entry is 1, and clears hindrances and place names
// off the map meanwhile.
void UIMap::SetEnableItem(bool on) {
    Alpha(b_item_sr.get(), on ? 0.3f : 1.0f);
    TextAlpha(b_item_text.get(), on ? 0.3f : 1.0f);
    Alpha(map.get(), on ? 0.4f : 1.0f);
    const Data::Area* area = CurrentArea(data);
    for (int i = 0; i < Data::GroupCount; ++i)
        Active(item_areas[i].get(), on && area && area->invasion[i] == 1);
    if (data)
        for (int i = 0; i < Hindrance::Count; ++i)
            if (hindrances[i])
                hindrances[i]->gameObject()->SetActive(!on && !Hindrance::ChkCond(static_cast<Hindrance::Type>(i)) &&
                                                       data->chk_hindrances[i] == 1);
    for (auto& p : place_text) Active(p.get(), !on);
    Active(item_info_text.get(), on);
    if (on) Common::SetLabel(item_info_text.get(), TextAsset::GetWord(TextAsset::Word::AreaItem));
    item_enable = on;
}

void UIMap::OnTouchWarpIcon() {
    // The other mode is switched off first. Both setters write the map's alpha, so doing it
    // afterwards would put the map back to full brightness while this mode is on.
    SetEnableItem(false);
    SetEnableWarp(!warp_enable);
    SoundManager::PlaySe(Se::Msg_0);
}

void UIMap::OnTouchItem() {
    SetEnableWarp(false);
    SetEnableItem(!item_enable);
    SoundManager::PlaySe(Se::Msg_0);
}

// Leaves one mode at a time and returns true if there was one to leave. Warp mode may have its
// dialog open, which had frozen the buttons, so they are freed here; item mode never freezes them.
bool UIMap::OnCloseSelect() {
    if (warp_enable) {
        warp_info.Hide();
        SetEnableWarp(false);
        SetButtonEnabled(true);
        return true;
    }
    if (item_enable) {
        SetEnableItem(false);
        return true;
    }
    return false;
}

// ---- Warps -------------------------------------------------------------------

void UIMap::OnTouchWarp(int t) {
    if (t < 0 || t >= Data::WarpData::Count) return;
    SoundManager::PlaySe(Se::Click_1);
    engine::Log::Info("map warp " + std::to_string(t));
    // Must come before the tint, since it paints the icons white.
    SetButtonEnabled(false);
    if (warps[t]) warps[t]->color = WarpSelect;
    warp_info.Show(t);
}

int UIMap::WarpInfo::Cost(const Data& data, Data::WarpData::Type t) {
    // Home is free; other warps cost a twentieth of the reward, rounded down: a reward of 130
    // costs 6, and one below 20 costs nothing.
    return t == WT::Home ? 0 : data.GetRewardAcorn() / 20;
}

void UIMap::WarpInfo::Init(UIMap* screen, engine::Object* t) {
    owner = screen;
    root = t;
    if (!t) return;
    label = t->Find("need_acorn/label");
    acorn_count = Comp<Number>(t->Find("need_acorn/text"));
    if (acorn_count) acorn_count->Init();
    b_ok = Comp<TouchEvent>(t->Find("b_ok"));
    b_ok_sr = Comp<engine::SpriteRenderer>(t->Find("b_ok/button"));
    b_ok_text = t->Find("b_ok/button/text");
    b_cancel = Comp<TouchEvent>(t->Find("b_cancel"));
    b_cancel_text = t->Find("b_cancel/button/text");
    if (b_ok) b_ok->ClickUp.AddListener([this] { Execute(); });
    if (b_cancel) b_cancel->ClickUp.AddListener([this] { OnCancel(); });
    t->SetActive(false);
}

namespace {
// The caption and the price as one row centred on the warp dialog: the digits
// are 0.4 wide at the number's scale.
void PlaceCost(engine::Object* label, Number* n) {
    auto* text = label ? label->GetComponent<CustomText>() : nullptr;
    if (!text || !n) return;
    // The digits take 0.4 for the first and `spacing` for each further one. With a caption 1.0
    // wide, scale 1, spacing 0.3 and two digits, the row is 1.0 + 0.15 + 0.7 = 1.85 wide and
    // starts at -0.925; the caption's centre goes to -0.425 and the first digit's to 0.425.
    const float scale = n->transform()->localScale().x;
    const float w = text->GetTextSize().x;
    const float digits = (0.4f + n->spacing * static_cast<float>(std::max(n->digits(), 1) - 1)) * scale;
    const float gap = 0.15f;
    // A row wider than 3 starts at -1.5 and runs over on the right instead of spreading to both
    // sides.
    const float left = std::max(-(w + gap + digits) / 2.0f, -1.5f);
    Utils::SetLocalPositionX(label, left + w / 2.0f);
    Utils::SetLocalPositionX(n->gameObject(), left + w + gap + 0.2f * scale);
}
}  // namespace

// `t` must be a valid warp type, which OnTouchWarp has checked.
void UIMap::WarpInfo::Show(int t) {
    type = t;
    if (!root || !owner || !owner->data) return;
    Data& d = *owner->data;
    const engine::Vec3 p = root->localPosition();
    root->SetLocalPosition({p.x, Pos[t], p.z});
    root->SetActive(true);
    Common::SetLabel(label.get(), TextAsset::GetNeedAcorn());
    Common::SetLabel(b_ok_text.get(), TextAsset::GetWord(TextAsset::Word::Go));
    Common::SetLabel(b_cancel_text.get(), TextAsset::GetWord(TextAsset::Word::No));
    need_acorn = Cost(d, static_cast<WT>(t));
    if (acorn_count) acorn_count->Set(need_acorn);
    // Only after the caption and number are set, because both widths go into the layout.
    PlaceCost(label.get(), acorn_count.get());
    auto ok = [this](bool on) {
        Enable(b_ok.get(), on);
        Alpha(b_ok_sr.get(), on ? 1.0f : 0.2f);
        TextAlpha(b_ok_text.get(), on ? 1.0f : 0.2f);
    };
    // A balance equal to the price is enough. With too few acorns, or while asleep, the go button
    // is dimmed and takes no taps.
    if (d.GetAcorn() < need_acorn) {
        if (acorn_count) acorn_count->SetColor({0.835f, 0.0f, 0.0f, 1.0f});
        ok(false);
    } else if (!d.IsSleeping()) {
        if (acorn_count) acorn_count->SetDefaultColor();
        ok(true);
    } else {
        ok(false);
    }
}

// A type of -1 means no dialog; Execute and AddSummary go by it.
void UIMap::WarpInfo::Hide() {
    if (root) root->SetActive(false);
    type = -1;
}

void UIMap::WarpInfo::Execute() {
    if (!owner || !owner->data || type < 0) return;
    Data& d = *owner->data;
    // Copied because Hide resets `type` to -1 before the warp is started.
    const int t = type;
    // The button may be tapped through a script after the balance changed.
    if (d.GetAcorn() < need_acorn || d.IsSleeping()) {
        engine::Log::Info("map warp " + std::to_string(t) + " refused");
        return;
    }
    // Charges the price worked out when the dialog opened, the same one just compared with the
    // balance. The map is closed before Topology starts the warp; OnClose hides the dialog a
    // second time, which does no harm.
    UIAcorn::Take(d, need_acorn);
    Hide();
    owner->OnClose();
    if (Topology* topo = Topology::Instance()) topo->Warp(static_cast<WT>(t));
}

void UIMap::WarpInfo::OnCancel() {
    // Warp mode itself stays on, so another icon can be picked straight away.
    Hide();
    if (owner) owner->SetButtonEnabled(true);
    SoundManager::PlaySe(Se::Click_1);
}

// ---- Dragging ----------------------------------------------------------------

engine::Vec2 UIMap::PointerIn(engine::Object* space) const {
    // Pointer position in the local space of `space`, through the UI camera or else the main one;
    // the origin when either camera or object is lacking.
    engine::Camera* cam = UI::UICamera() ? UI::UICamera() : engine::Camera::main();
    if (!cam || !space) return {0, 0};
    const engine::Vec3 w = cam->ScreenToWorldPoint(engine::Input::pointerPosition());
    const engine::Vec3 l = space->InverseTransformPoint(w);
    return {l.x, l.y};
}

void UIMap::MoveLayer(float x) {
    if (!scroller) return;
    const engine::Vec3 s = scroller->localPosition();
    const float nx = std::clamp(x, MapLimitRight, MapLimitLeft);
    scroller->SetLocalPosition({nx, s.y, s.z});
    // The mole follows by the distance the layer really moved, after the clamp. Asked to go from
    // -1.5 to -3 with a limit of -2, both move by -0.5; using the requested distance would pull
    // the mole off its place on the map.
    if (mole) {
        const engine::Vec3 m = mole->localPosition();
        mole->SetLocalPosition({m.x + (nx - s.x), m.y, m.z});
    }
}

void UIMap::OnScrollDown() {
    if (!running || !contents) return;
    // Measured in `contents`, which stays put while the scroller moves; in the scroller's own
    // space the drag would alter its own reading.
    prev_pos = first_touch_pos = PointerIn(contents->gameObject());
}

void UIMap::OnScroll() {
    if (!running || !contents || !scroller) return;
    const engine::Vec2 p = PointerIn(contents->gameObject());
    MoveLayer(scroller->localPosition().x + (p.x - prev_pos.x));
    // Moves on even when the layer is held at a limit, so turning the finger back scrolls at once.
    prev_pos = p;
    SetKnob();
}

void UIMap::OnTouchUp() {
    if (!running || !contents) return;
    const engine::Vec2 p = PointerIn(contents->gameObject());
    // Lifting within 0.1 of where the touch began counts as a tap and toggles the map's backing;
    // anything farther was a drag. Only the two end points are compared.
    if (std::hypot(p.x - first_touch_pos.x, p.y - first_touch_pos.y) >= 0.1f || !map_bg) return;
    const bool shown = !map_bg->activeSelf();
    map_bg->SetActive(shown);
    if (mole) Alpha(Comp<engine::SpriteRenderer>(mole.get()), shown ? 0.3f : 1.0f);
    Active(mole_bg.get(), !shown);
    SoundManager::PlaySe(Se::Click_2);
}

void UIMap::OnBar() {
    if (!running || !bar || !knob) return;
    const float kx = std::clamp(PointerIn(bar->gameObject()).x, KnobL, KnobR);
    const engine::Vec3 k = knob->localPosition();
    knob->SetLocalPosition({kx, k.y, k.z});
    // 0 at the left end of the bar, 1 at the right; the layer runs the other way, from
    // MapLimitLeft downwards. A quarter along the bar asks for MapLimitLeft - MapRange / 4.
    const float t = (kx - KnobL) / (KnobR - KnobL);
    MoveLayer(MapLimitLeft - MapRange * t);
}

void UIMap::SetKnob() {
    if (!knob || !scroller) return;
    // The inverse of OnBar: the layer's distance below MapLimitLeft as a share of MapRange, held
    // to 0..1 so the knob stays on its bar.
    const float t = std::clamp((scroller->localPosition().x - MapLimitLeft) / -MapRange, 0.0f, 1.0f);
    const engine::Vec3 k = knob->localPosition();
    knob->SetLocalPosition({KnobL + (KnobR - KnobL) * t, k.y, k.z});
}

// ---- Closing -----------------------------------------------------------------

void UIMap::OnClose() {
    warp_info.Hide();
    SetButtonEnabled(true);
    // Has to follow SetButtonEnabled(true), which sets `running` to true.
    running = false;
    StopAllCoroutines();
    // The routines have just been stopped, so their ids are dropped here and the next
    // SetHindrances has none to stop.
    pulses.clear();
    ClearMasks();
    DisplayManager::SetMainCamBlur(false);
    Close();
    if (data && !data->IsAcheved(Data::Key::GetMap)) {
        // Until GetMap is achieved, closing the map brings up this message, and dismissing it
        // records the key. The callback captures nothing of the screen, which is already closed by
        // then.
        Common::Message::Show(TextAsset::GetMsg(TextAsset::Msg::PostGetMap), {0, 0}, [] {
            Common::Method::SetAchieved(Data::Key::GetMap);
            UI::SetUIStomachEnabled(true);
        });
    }
}

// ---- Summary -----------------------------------------------------------------

void UIMap::AddSummary(nlohmann::json& j) {
    UI* ui = UI::instance;
    UIMap* m = ui ? ui->ui_map.get() : nullptr;
    // Adds nothing to `j` unless the map is open.
    if (!m || !m->IsOpen()) return;
    const std::array<int, 3> f = Figure(m->completed);
    nlohmann::json o;
    o["completed"] = m->completed;
    // Same digits as on screen: {81, 2, 5} becomes "81.25", a full map "100.00".
    o["figure"] = std::to_string(f[0]) + "." + std::to_string(f[1]) + std::to_string(f[2]);
    o["masks"] = m->MaskCount();
    o["warp_mode"] = m->warp_enable;
    o["item_mode"] = m->item_enable;
    // Stays a JSON null when no warp is selected.
    nlohmann::json w = nullptr;
    if (m->warp_info.type >= 0) w = {{"type", m->warp_info.type}, {"cost", m->warp_info.need_acorn},
                                     {"ok", m->warp_info.CanGo()}};
    o["warp_dialog"] = w;
    j["map"] = o;
}

MOLE_COMPONENT(UIMap);
