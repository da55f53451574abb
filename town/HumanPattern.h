#pragma once
// One step of the pedestrians' scripts, and the scripts themselves, one per
// category, shared read-only by every pedestrian of it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "town/Human.h"

struct Human::Pattern {
    enum class Type : int32_t {
        Appear = 0, Dispose, SetPos, Show, Hide, Move, Stroll, Interval, Jump, Visual, Wait, SetLayer, SetOrder,
        MoveScaling, GetOnTrain, SetTrain, DefaultScale, DefaultLayer, DefaultOrder, DefaultParent, Slide, Max
    };
    using WaitFunc = bool (*)();

    Type type = Type::Max;
    std::vector<engine::Vec2> pos;
    std::vector<float> expire_time;
    std::vector<int> jump_id;
    bool out_frame = false;
    int layer = 0;
    int order = 0;
    float scale = 1.0f;
    WaitFunc func = nullptr;

    static Pattern Appear(float x, float y);
    static Pattern Appear(std::vector<engine::Vec2> points);
    static Pattern Dispose();
    static Pattern Show(bool out_frame);
    static Pattern Hide(bool out_frame);
    static Pattern SetPos(float x, float y);
    static Pattern Move(float x, float y);
    static Pattern Stroll(engine::Vec2 min, engine::Vec2 max, std::vector<float> expire_time);
    static Pattern Interval(std::vector<float> expire_time);
    static Pattern Jump(std::vector<int> jump_id);
    static Pattern Visual();
    static Pattern Wait(WaitFunc func);
    static Pattern SetLayer(const std::string& name);
    static Pattern SetOrder(int order);
    static Pattern MoveScaling(float x, float y, float scale);
    static Pattern GetOnTrain();
    static Pattern SetTrain();
    static Pattern DefaultScale();
    static Pattern DefaultLayer();
    static Pattern DefaultOrder();
    static Pattern DefaultParent();
    static Pattern Slide(float x, float y);

    // A random point between the corners of a stroll step; the first point otherwise.
    engine::Vec2 GetTarget() const;
    // The index drawn by a jump step: each entry equally likely.
    int DrawJump() const;

    // The scripts by category, built on first use.
    static const std::vector<std::vector<Pattern>>& Tables();
    static const char* TypeName(Type t);
};
