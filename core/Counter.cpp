/*
 * Applies queued changes to a displayed number in timed steps whose size shrinks with the amount
 * still pending.
 */
#include "core/Counter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/Utils.h"

void Counter::Init(int init_value, MasterValue mv, SetText st) {
    value = init_value;
    reserved_value = 0;
    elapsed_time = 0.0f;
    master_value = std::move(mv);
    set_text = std::move(st);
    if (set_text) set_text(init_value);
}

void Counter::Set(int v) {
    // The sum is taken in 64 bits and clamped; stopping at INT_MIN + 1 lets ChangeValue negate it
    // without overflow.
    reserved_value = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(reserved_value) + v, INT_MIN + 1, INT_MAX));
}

void Counter::Update(float times_speed) {
    if (reserved_value == 0) return;
    if (!Utils::IsTimePassed(StepInterval, elapsed_time, times_speed)) return;
    int step = ChangeValue();
    // Compared before the subtraction below changes the pending amount.
    bool last = step == reserved_value;
    value += step;
    reserved_value -= step;
    if (last && master_value) value = master_value();
    if (set_text) set_text(value);
}

int Counter::ChangeValue() const {
    if (reserved_value == 0) return 0;
    int magnitude = reserved_value < 0 ? -reserved_value : reserved_value;
    int d = Utils::Digit(magnitude);
    double step = std::pow(2.0 * d, d - 1);
    // d = 3 gives 6^2 = 36 and d = 1 gives 2^0 = 1. Comparing as double first keeps an oversized
    // step out of the int cast.
    int size = step >= magnitude ? magnitude : static_cast<int>(step);
    return reserved_value < 0 ? -size : size;
}
