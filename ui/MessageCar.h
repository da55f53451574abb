#pragma once
// The road warning: a message box with two captions.
#include "engine/Handle.h"
#include "engine/Object.h"
#include "ui/Message.h"

namespace Common {

class MessageCar : public Message {
public:
    engine::Handle<engine::Object> text_safe;
    engine::Handle<engine::Object> text_unsafe;
    static void Show();
};

}  // namespace Common
