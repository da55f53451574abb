#pragma once
// Shared dialogs and helpers: the message box and the road warning, the review
// dialog, the not-enough-acorns prompt, the iris and spotlight, and the
// overlay test.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Data.h"
#include "engine/Components.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Object.h"

class TouchEvent;

namespace Common {

// Dialog labels: the text is shown through the label component the template
// carries.
void SetLabel(engine::Object* label, const std::string& text, float line_spacing = -1.0f);
// A digit number (or a plain label) showing `value`.
void SetNumber(engine::Object* number, int value);
// Pops `t` in: scale 0 to 1 in ten steps of 0.1, one per 0.01 s, on `owner`.
engine::RoutineId PopIn(engine::Component* owner, engine::Object* t, std::function<void()> done);

class Message {
public:
    enum class Picture {
        None = -1,
        Oper_0 = 0,
        Oper_1,
        Obstacles_0,
        Obstacles_1,
        NearestNode_0,
        NearestNode_1,
        NearestNode_2,
        Parameter_0,
        Parameter_1,
        Parameter_2,
        Parameter_3,
        Parameter_4,
        Parameter_5,
        MapHindrance,
        MoreAcorn,
        Max
    };
    static const std::array<float, 15> PicY;
    static const std::array<float, 15> BgH;

    // The open box (a road warning included), or null.
    static Message* instance;
    static bool reserved;

    engine::Handle<engine::Object> root;
    engine::Handle<engine::Object> text;
    engine::Handle<engine::SpriteRenderer> picture;
    engine::Handle<engine::SpriteRenderer> bg;
    engine::Handle<TouchEvent> touch;
    std::vector<Picture> pictures;
    int picture_index = 0;
    float default_bg_h = 0.0f;
    std::vector<std::string> str;
    int index = 0;
    std::function<void()> action;
    bool closing = false;

    virtual ~Message();

    // Opens the message box at `pos` under the centre anchor with its pages;
    // `action` runs once after the box has closed. An open box is replaced.
    static void Show(const std::vector<std::string>& str, engine::Vec2 pos, std::function<void()> action,
                     const std::vector<Picture>& pictures = {});
    // A box is open or one is about to open.
    static bool Exist();
    static void Reserved(bool onoff) { reserved = onoff; }
    static bool IsOpen() { return instance && instance->root; }
    // Moves the open box in front of the full-screen menus.
    static void SetUIFront();
    // Back key: false when no box is open; otherwise a tap (also while taps wait).
    static bool ForceClose();
    // The page shown, or empty.
    static std::string Page();
    // The pages of the open box, or none.
    static std::vector<std::string> Pages() { return IsOpen() ? instance->str : std::vector<std::string>{}; }
    static int PageIndex() { return IsOpen() ? instance->index : -1; }
    // The template the open box was made from, or empty.
    static const std::string& TemplateName();

    static void ResetForTests();

protected:
    std::string template_name;
    uint64_t serial = 0;
    engine::RoutineId anim;
    engine::RoutineId wait;

    // Copies the template under the centre anchor at `pos` and starts its opening.
    bool Build(const std::string& tpl, engine::Vec2 pos);
    void ShowPage(int k);
    void SetPicture(Picture type);
    void Tap();
    void Animate(float from, float to, std::function<void()> done);
    void EnableLater();
    void Close();
    static void Adopt(std::unique_ptr<Message> box);
    static void RemoveOpen();
};

// The road warning: a box with two captions.
class MessageCar : public Message {
public:
    engine::Handle<engine::Object> text_safe;
    engine::Handle<engine::Object> text_unsafe;
    static void Show();
};

class Review {
public:
    static std::unique_ptr<Review> instance;
    engine::Handle<engine::Object> root;
    engine::Handle<engine::Object> text;
    engine::Handle<TouchEvent> b_close;
    engine::Handle<TouchEvent> b_ok;
    engine::Handle<engine::Object> text_ok;
    engine::Handle<engine::Object> text_close;
    static void Show();
    static bool Exist() { return instance && instance->root; }
    // Back key: Cancel; false when none is open.
    static bool ForceClose();
    void OnCancel();
    void OnOK();
};

class PromptAcorn {
public:
    static std::unique_ptr<PromptAcorn> instance;
    engine::Handle<engine::Object> root;
    engine::Handle<engine::Object> text;
    engine::Handle<TouchEvent> b_close;
    engine::Handle<TouchEvent> b_buy;
    engine::Handle<engine::Object> buy_text;
    engine::Handle<engine::Component> owner;
    std::function<void()> close_action;
    engine::RoutineId anim;

    static void Create(engine::Component* owner, engine::Object* t, engine::Vec2 pos, std::function<void()> cb_buy,
                       std::function<void()> cb_close);
    static void SetActive(bool active);
    static void Dispose();
    static bool Exist() { return instance && instance->root; }
    // Back key: closes a shown prompt; false when there is none or it is hidden.
    static bool ForceClose();
};

// The opening iris and the spotlight of the guides.
class IrisOut {
public:
    static std::unique_ptr<IrisOut> instance;
    engine::Handle<engine::Object> root;
    engine::Handle<engine::Object> mask;
    engine::RoutineId anim;
    static void Show(float start_scale, float end_scale, std::function<void()> callback);
    static void Focus(engine::Object* parent, engine::Vec2 pos);
    static void Dispose();
    static bool Exist() { return instance && instance->root; }
};

class Method {
public:
    // A blocking overlay is up: a message box (open or held), the item-found
    // screen, a hindrance's condition panel, the acorns-for-a-video screen or
    // an error bubble.
    static bool ExistMsg();
    // Sets a progress flag and lets the world place what waited for it.
    static void SetAchieved(Data::Key key);
    // Scales a full-screen menu by the screen's shape.
    static void SetScale(engine::Object* t, float default_scale);
    static float ScaleFor(float width, float height);
};

}  // namespace Common
