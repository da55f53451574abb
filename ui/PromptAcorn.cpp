/*
 * Keeps one acorn prompt at a time in a static instance, built from a prefab under the caller's
 * object. Create wires the caller's callbacks to the buttons and starts a pop-in; SetActive hides
 * the prompt, or shows it again with a fresh pop-in. The buttons take no touches while a pop-in
 * runs, because its end callback is what enables them. Dispose stops the owner's routine and
 * destroys the object, and ForceClose runs the stored close callback before doing the same.
 */
#include "ui/PromptAcorn.h"

#include <algorithm>

#include "core/TouchEvent.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "texts/TextAsset.h"
#include "ui/Common.h"


namespace Common {

// ---- Acorn prompt ----------------------------------------------------------

std::unique_ptr<PromptAcorn> PromptAcorn::instance;

void PromptAcorn::Create(engine::Component* owner, engine::Object* t, engine::Vec2 pos, std::function<void()> cb_buy,
                         std::function<void()> cb_close) {
    // While a prompt is up a second call is dropped whole, new callbacks included.
    if (Exist()) return;
    engine::Object* r = Copy("Prefab/prompt_acorn", t);
    if (!r) return;
    instance = std::make_unique<PromptAcorn>();
    PromptAcorn* p = instance.get();
    p->root = r;
    Utils::SetPosition(r, pos);
    p->owner = owner;
    p->text = r->Find("text");
    SetLabel(p->text.get(), TextAsset::GetErrorLevelup());
    // Stored besides being added as a listener, so that ForceClose can run it without a touch.
    p->close_action = cb_close;
    if (engine::Object* c = r->Find("b_close")) p->b_close = c->GetComponent<TouchEvent>();
    if (engine::Object* b = r->Find("b_buy")) {
        p->b_buy = b->GetComponent<TouchEvent>();
        p->buy_text = b->Find("button/text");
    }
    if (p->b_close && cb_close) p->b_close->ClickUp.AddListener(cb_close);
    if (p->b_buy && cb_buy) p->b_buy->ClickUp.AddListener(cb_buy);
    // The buy caption waits for SetActive; the buttons for the pop-in.
    SetLabel(p->buy_text.get(), "");
    if (p->b_close) p->b_close->SetEnabled(false);
    if (p->b_buy) p->b_buy->SetEnabled(false);
    // The callback holds copies of the handles and never reads the prompt, which Dispose may have
    // freed by then.
    engine::Handle<TouchEvent> bc = p->b_close, bb = p->b_buy;
    // Without an owner the close button's component carries the pop-in.
    engine::Component* own = owner ? owner : static_cast<engine::Component*>(p->b_close.get());
    p->anim = PopIn(own, r, [bc, bb] {
        if (bc) bc->SetEnabled(true);
        if (bb) bb->SetEnabled(true);
    });
}

void PromptAcorn::SetActive(bool active) {
    if (!Exist()) return;
    PromptAcorn* p = instance.get();
    p->root->SetActive(active);
    if (!active) return;
    engine::Component* own = p->owner ? p->owner.get() : static_cast<engine::Component*>(p->b_close.get());
    // A pop-in still under way is stopped first, or its end would enable the buttons in the middle
    // of the new one.
    if (own) Utils::StopCoroutine(own, p->anim);
    if (p->b_close) p->b_close->SetEnabled(false);
    if (p->b_buy) p->b_buy->SetEnabled(false);
    SetLabel(p->buy_text.get(), TextAsset::GetWord(TextAsset::Word::BuyAcorn));
    engine::Handle<TouchEvent> bc = p->b_close, bb = p->b_buy;
    p->anim = PopIn(own, p->root.get(), [bc, bb] {
        if (bc) bc->SetEnabled(true);
        if (bb) bb->SetEnabled(true);
    });
}

void PromptAcorn::Dispose() {
    if (!instance) return;
    if (instance->owner) Utils::StopCoroutine(instance->owner.get(), instance->anim);
    if (instance->root) engine::World::Destroy(instance->root.get());
    instance.reset();
}

bool PromptAcorn::ForceClose() {
    // A prompt under a hidden screen (the acorns-for-a-video screen is over
    // it) is not shown: the key goes on to that screen.
    if (!Exist() || !instance->root->activeInHierarchy()) return false;
    // Copied out first: the callback may itself call Dispose, which frees the prompt and the
    // function stored in it. The Dispose below then finds no instance and returns.
    auto a = instance->close_action;
    if (a) a();
    Dispose();
    return true;
}

}  // namespace Common
