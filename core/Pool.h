/*
 * Hands objects out as untyped pointers, so the caller has to know which type it gets back and
 * cast it. The free queue belongs to one pool, while the holder is shared by all of them.
 */
#pragma once
// Reuse of frequently created objects, first in, first out.
#include <any>
#include <deque>
#include <functional>

#include "engine/Handle.h"
#include "engine/Object.h"

class Pool {
public:
    using Object = void*;
    using Create = std::function<Object()>;
    using CreateArg = std::function<Object(Object)>;

    static void Init();
    static engine::Object* GetHolder();

    Object Use(const Create& create);
    Object Use(const CreateArg& create, Object obj);
    Object Use();
    void Release(Object obj);
    int FreeCount() const { return static_cast<int>(free_.size()); }

    static void ResetForTests();

private:
    static engine::Handle<engine::Object> holder;
    std::deque<Object> free_;
};
