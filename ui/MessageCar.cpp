/*
 * Opens a road warning from its own template with two extra captions, and leaves paging, tapping
 * and closing to Message. Unlike Message::Show, it gives way to a box that is already open. The
 * progress key is set by the action, so only after the box has closed.
 */
#include "ui/MessageCar.h"

#include <algorithm>

#include "engine/Content.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "texts/TextAsset.h"
#include "ui/Common.h"
#include "ui/Method.h"
#include "ui/UI.h"


namespace Common {

void MessageCar::Show() {
    if (Message::IsOpen()) return;
    auto box = std::make_unique<MessageCar>();
    MessageCar* m = box.get();
    Adopt(std::move(box));
    if (!m->Build("Prefab/ui_message_car", {0.0f, 5.0f})) {
        // The action is not set yet, so a failed copy leaves the progress key unset.
        RemoveOpen();
        return;
    }
    m->action = [] { Method::SetAchieved(Data::Key::AttentionRoad); };
    m->str = TextAsset::GetMsg(TextAsset::Msg::AttentionRoad);
    m->ShowPage(0);
    UI::SetBottomUIEnabled(false);
    UI::SetPlusEnabled(false);
    m->text_safe = m->root->Find("safe/text");
    m->text_unsafe = m->root->Find("unsafe/text");
    SetLabel(m->text_safe.get(), TextAsset::GetWord(TextAsset::Word::Safe));
    SetLabel(m->text_unsafe.get(), TextAsset::GetWord(TextAsset::Word::Unsafe));
}

}  // namespace Common
