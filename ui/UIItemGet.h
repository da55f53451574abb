#pragma once
// The item-found screen: a capsule flies in and sways until tapped, asks for the
// item's acorn price when it has one, then breaks open and the item is taken
// (paid, recorded, the first-find guides) or left (back into the soil). It also
// runs the all-items-found sequence.
#include <string>

#include "engine/Animation.h"
#include "engine/Components.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "town/Item.h"

class CustomText;
class Data;
class Manager;
class Number;
class TouchEvent;

class UIItemGet : public engine::Component {
public:
    // Where the screen stands; each step accepts its own taps.
    enum class Step { Showing = 0, Swaying, Price, NotEnough, Video, Broken, Closed };

    static engine::Handle<UIItemGet> instance;

    Data* data = nullptr;
    Item::Type type = Item::Type::None;
    Step step = Step::Showing;
    engine::Handle<engine::Animation> anim;
    engine::Handle<TouchEvent> capsule;
    engine::Handle<TouchEvent> message;
    engine::Handle<CustomText> desc;
    engine::Handle<engine::Object> clothes;
    engine::Handle<engine::SpriteRenderer> object_item;
    engine::Handle<engine::Object> acorn_info;
    engine::Handle<CustomText> acorn_info_text;
    engine::Handle<engine::SpriteRenderer> rare;
    engine::Handle<Number> acorn_num;
    engine::Handle<TouchEvent> b_get;
    engine::Handle<TouchEvent> b_cancel;

    static constexpr float AttentionYJa = -3.38f;
    static constexpr float AttentionY = -3.34f;

    // Copies "Prefab/item_get" under `parent` and sets it up for `item_type`.
    static UIItemGet* Create(engine::Object* parent, Manager* m, Item::Type item_type);
    // Blur off, the screen destroyed.
    static void Destroy();
    static bool Exist();
    // Back key: true when the key was used here.
    static bool ForceClose();
    // The all-items-found check and sequence.
    static void FirstCompleted();
    // Refreshes the price display and binds the capsule's tap.
    static void SetAcornNumber();
    // The item on the open screen, None when there is none.
    static Item::Type ShownItem();

    // Taps.
    void PushedCapsule();
    void OnGet();
    void OnCancel();
    void OnTouchItem();
    void PushedMessage();
    // Clip events.
    void Sway();
    void OpenedCapsule();
    void RevealItem();
    void PlaySound(int se);
    // The acorn prompt and the acorns-for-a-video screen.
    void ShowAcornPrompt();
    void OnClosePromptAcorn();
    void ShowPuchaseAcorn();
    void HidePuchaseAcorn();
    void RefreshPrice();

    bool OnClipEvent(const std::string& name, int arg) override;
    void OnDestroy() override;

private:
    void Init(Manager* m, Item::Type item_type);
    engine::Routine RotateAfterglow();
    void Close();
    engine::RoutineId pop_in;
    float glow_angle = 0.0f;
};
