/*
 * Shows one review request at a time and holds the field and the bottom menu back while it is up.
 * Show builds the panel and enables its buttons once the pop-in ends. OK does not close the panel
 * but turns it into a thank-you with a single button, so both answers finish in OnCancel, which
 * gives the menu back and frees the instance.
 */
#include "ui/Review.h"

#include <algorithm>

#include "core/DataHolder.h"
#include "core/Manager.h"
#include "core/TouchEvent.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "texts/TextAsset.h"
#include "ui/Common.h"
#include "ui/UI.h"


namespace Common {

// ---- Review request --------------------------------------------------------

std::unique_ptr<Review> Review::instance;

void Review::Show() {
    if (Exist()) return;
    engine::Object* r = Copy("Prefab/ui_review", CenterAnchor());
    if (!r) return;
    instance = std::make_unique<Review>();
    Review* v = instance.get();
    v->root = r;
    v->text = r->Find("text");
    SetLabel(v->text.get(), TextAsset::GetReviewText(), JaSpacing(1.25f, 1.0f));
    if (engine::Object* c = r->Find("b_cancel")) {
        v->b_close = c->GetComponent<TouchEvent>();
        v->text_close = c->Find("button/text");
    }
    if (engine::Object* o = r->Find("b_ok")) {
        v->b_ok = o->GetComponent<TouchEvent>();
        v->text_ok = o->Find("button/text");
    }
    SetLabel(v->text_close.get(), TextAsset::GetWord(TextAsset::Word::No));
    SetLabel(v->text_ok.get(), TextAsset::GetWord(TextAsset::Word::OK));
    if (v->b_close) {
        // The listeners go through the static instance instead of capturing the review, so a click
        // that comes after it is freed does nothing.
        v->b_close->ClickUp.AddListener([] {
            if (instance) instance->OnCancel();
        });
        v->b_close->SetEnabled(false);
    }
    if (v->b_ok) {
        v->b_ok->ClickUp.AddListener([] {
            if (instance) instance->OnOK();
        });
        v->b_ok->SetEnabled(false);
    }
    // The pop-in runs on the UI component if there is one, otherwise on the close button.
    engine::Component* owner = UI::instance ? static_cast<engine::Component*>(UI::instance)
                                            : static_cast<engine::Component*>(v->b_close.get());
    engine::Handle<TouchEvent> bc = v->b_close, bo = v->b_ok;
    PopIn(owner, r, [bc, bo] {
        if (bc) bc->SetEnabled(true);
        if (bo) bo->SetEnabled(true);
    });
    // This call and the next are undone in OnCancel; a new way of closing the panel has to undo
    // them too.
    Manager::SetUI();
    UI::SetBottomUIEnabled(false);
}

bool Review::ForceClose() {
    if (!Exist()) return false;
    instance->OnCancel();
    return true;
}

// The reset frees the object this method runs on, so it has to stay the last statement.
void Review::OnCancel() {
    if (Data* d = DataHolder::Get()) d->AddReview();
    if (root) engine::World::Destroy(root.get());
    Manager::UnsetUI();
    UI::SetBottomUIEnabled(true);
    instance.reset();
}

// Calls AddReview twice, and the later close adds one more: OK then close makes three calls,
// cancel alone makes one.
void Review::OnOK() {
    if (Data* d = DataHolder::Get()) {
        d->AddReview();
        d->AddReview();
    }
    if (UI::open_store_page) UI::open_store_page();
    SetLabel(text.get(), TextAsset::GetReviewThanksText());
    if (b_ok) b_ok->gameObject()->SetActive(false);
    SetLabel(text_close.get(), TextAsset::GetWord(TextAsset::Word::Close));
    // With the OK button hidden, the remaining one moves to the middle.
    if (b_close) Utils::SetLocalPositionX(b_close->gameObject(), 0.0f);
}

}  // namespace Common
