#pragma once
// A shown number that rolls toward its target: changes wait as a pending
// amount, and every 0.05 s the shown value takes one step, large while much
// is pending and single units at the end. The last step shows the true value.
#include <functional>

class Counter {
public:
    using MasterValue = std::function<int()>;
    using SetText = std::function<void(int)>;

    static constexpr float StepInterval = 0.05f;

    int value = 0;
    int reserved_value = 0;
    float elapsed_time = 0.0f;
    MasterValue master_value;
    SetText set_text;

    void Init(int init_value, MasterValue mv, SetText st);
    // Adds to the pending change.
    void Set(int value);
    // One frame of rolling.
    void Update(float times_speed);
    // The next step, with the sign of the pending change.
    int ChangeValue() const;
};
