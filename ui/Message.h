#pragma once
// The message box: pages of text with an optional picture each, tapped through.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Components.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Object.h"

class TouchEvent;

namespace Common {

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

}  // namespace Common
