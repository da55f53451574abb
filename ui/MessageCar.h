#pragma once
// The road warning: a message box with two captions.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Message.h"

#include "engine/Components.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Object.h"

class TouchEvent;

namespace Common {

class MessageCar : public Message {
public:
    engine::Handle<engine::Object> text_safe;
    engine::Handle<engine::Object> text_unsafe;
    static void Show();
};

}  // namespace Common
