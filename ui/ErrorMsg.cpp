/*
 * Shows one error bubble at a time: both Show calls first dispose of the present bubble, then
 * build theirs from a template and start a timer that disposes of it. The bubble, its timer and
 * the count are static, so the next call can cancel what the last one began. An obstacle bubble
 * also pauses the mole, and `holds_body` records that a Resume is still owed. Dispose pays that
 * debt and may open the help message.
 */
#include "ui/ErrorMsg.h"

#include "core/DataHolder.h"
#include "core/Manager.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/TextMeasure.h"
#include "engine/World.h"
#include "ui/Common.h"
#include "ui/CustomText.h"
#include "ui/IrisOut.h"
#include "ui/Message.h"
#include "ui/Method.h"
#include "ui/Number.h"
#include "ui/UISleeping.h"
#include "world/Mole.h"

engine::Handle<ErrorMsg> ErrorMsg::instance;
engine::RoutineId ErrorMsg::delay;
int ErrorMsg::obstacles_count = 0;

namespace {
// The digging bubble's row: margin, name, gap, digits (0.3 wide), margin.
constexpr float DiggingMargin = 0.11f;
constexpr float DiggingGap = 0.08f;
constexpr float DiggingDigit = 0.3f;

// Returns null when the template cannot be made, leaving `instance` as it was. Otherwise the new
// bubble is registered at once, so Dispose can find it.
ErrorMsg* Make(const char* path, engine::Vec2 pos) {
    engine::Object* parent = Manager::instance ? Manager::instance->transform() : nullptr;
    engine::Object* o = engine::Content::Instantiate(path, parent);
    if (!o) return nullptr;
    ErrorMsg* e = o->GetComponent<ErrorMsg>();
    if (!e) e = o->AddComponent<ErrorMsg>();
    Utils::SetPosition(o, pos);
    ErrorMsg::instance = e;
    return e;
}

// Offsets the icon by 0.02 right and left, four steps in 0.2 s. The handle is checked after each
// wait because the bubble may be destroyed in the middle of a shake.
engine::Routine ShakeIcon(engine::Handle<engine::Object> icon) {
    for (int i = 0; i < 4; ++i) {
        if (!icon) co_return;
        Utils::SetLocalPositionX(icon.get(), i % 2 == 0 ? 0.02f : -0.02f);
        co_await engine::WaitForSeconds(0.05f);
    }
    if (icon) Utils::SetLocalPositionX(icon.get(), 0.0f);
}
}  // namespace

void ErrorMsg::ResetForTests() {
    instance = nullptr;
    delay = {};
    obstacles_count = 0;
}

void ErrorMsg::ShowDigging(engine::Vec2 pos, int level) {
    Dispose();
    ErrorMsg* e = Make("Prefab/msg_digging", pos);
    if (!e) return;
    e->kind = Kind::Digging;
    engine::Object* root = e->gameObject();
    engine::Object* text = root->Find("text");
    const std::string& name = TextAsset::GetAbilityName(Data::Ability::Type::Nail);
    Common::SetLabel(text, name);
    engine::Object* number = root->Find("number");
    Common::SetNumber(number, level);
    Number* digits = number ? number->GetComponent<Number>() : nullptr;
    float w = 0.0f;
    if (auto* ct = text ? text->GetComponent<CustomText>() : nullptr) w = ct->GetTextSize().x;
    else if (auto* tm = text ? text->GetComponent<engine::TextMesh>() : nullptr)
        w = engine::TextMeasure::MeshSize(*tm).x * text->localScale().x;
    // The digits after the first widen the bubble by their spacing.
    const float more = digits && digits->digits() > 1 ? digits->spacing * static_cast<float>(digits->digits() - 1) : 0.0f;
    // The 0.6 is two margins, the gap and one digit: 0.22 + 0.08 + 0.3. A name 1.0 wide with one
    // digit gives 1.6, with the name centred at -0.19 and the digit at 0.54.
    const float width = w + 0.6f + more;
    if (engine::Object* bg = root->Find("bg"))
        if (auto* sr = bg->GetComponent<engine::SpriteRenderer>()) {
            engine::Vec2 s = sr->size;
            if (s.x == 0.0f && s.y == 0.0f)
                if (const engine::SpriteDef* def = engine::Sprites::Find(sr->sprite)) s = def->size;
            sr->size = {width, s.y};
        }
    // One row: the name from the left margin, the number after it.
    const float left = -width / 2.0f + DiggingMargin;
    if (text) Utils::SetLocalPositionX(text, left + w / 2.0f);
    if (number) Utils::SetLocalPositionX(number, left + w + DiggingGap + DiggingDigit / 2.0f);
    delay = e->StartCoroutine(Utils::Delay(2.0f, [] { Dispose(); }));
    SoundManager::PlaySe(SoundManager::SeType::Beep_0);
}

void ErrorMsg::ShowObstacle(engine::Vec2 pos) {
    // Must come before the pause: disposing of a bubble that still holds the body resumes the
    // mole.
    Dispose();
    Mole::Pause();
    ErrorMsg* e = Make("Prefab/msg_obstacles", pos);
    if (!e) {
        // Without a bubble there is no timer to resume the mole, so it is done here.
        Mole::Resume();
        return;
    }
    e->kind = Kind::Obstacle;
    e->holds_body = true;
    engine::Handle<ErrorMsg> self(e);
    delay = e->StartCoroutine(Utils::Delay(1.0f, [self] {
        // Cleared before Dispose, which would otherwise resume the mole a second time.
        if (self) self->holds_body = false;
        Mole::Resume();
        Dispose();
    }));
    e->StartCoroutine(ShakeIcon(engine::Handle<engine::Object>(e->gameObject()->Find("icon"))));
    SoundManager::PlaySe(SoundManager::SeType::Beep_0);
}

// Runs at the start of each Show and again when the timer ends, and counts both times. Two bubbles
// that run their full time check the count at 0, 1, 2 and 3, so the help can first appear as the
// second one ends.
void ErrorMsg::Dispose() {
    if (ErrorMsg* e = instance.get()) {
        // The old timer must not live on to dispose of the next bubble.
        Utils::StopCoroutine(e, delay);
        // An obstacle bubble replaced before its second gives the body back all the same.
        if (e->holds_body) {
            e->holds_body = false;
            Mole::Resume();
        }
        engine::World::Destroy(e->gameObject());
    }
    instance = nullptr;
    delay = {};
    Data* d = DataHolder::Get();
    // If another message, the iris, sleep or an empty stomach blocks the help, the count stays
    // above 2 and the next Dispose tries again. The achieved flag, set by the message's callback,
    // ends the offers.
    if (d && !d->IsAcheved(Data::Key::HelpObstacles) && obstacles_count > 2 && !Common::Method::ExistMsg() &&
        d->status.stomach > 0 && !Common::IrisOut::Exist() && !UISleeping::IsActive()) {
        using P = Common::Message::Picture;
        Common::Message::Show(TextAsset::GetMsg(TextAsset::Msg::Obstacles), {0.0f, -2.5f},
                              [] {
                                  Common::Method::SetAchieved(Data::Key::HelpObstacles);
                                  Mole::Resume();
                              },
                              {P::Obstacles_0, P::Obstacles_1});
        // Holds the mole while the help is open; the message's callback resumes it.
        Mole::Pause();
    }
    ++obstacles_count;
}

MOLE_COMPONENT(ErrorMsg);
