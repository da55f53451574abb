#pragma once
// The static toolbox every part of the game uses: logging, elapsed time,
// random numbers, text and colour helpers, transforms and templates, and the
// generic list and component walks.
#include <cstdint>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "core/Data.h"
#include "core/UtilsShapes.h"
#include "engine/Animation.h"
#include "engine/Components.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"

class Utils {
public:
    using Color = engine::Color;
    using Vector2 = engine::Vec2;
    using Vector3 = engine::Vec3;
    using Transform = engine::Object;
    using GameObject = engine::Object;

    static constexpr float PI = 3.14f;

    // Logging: the text, " t:" and the millisecond of the current local time.
    static void Log(const std::string& message);
    static void Warning(const std::string& message);
    static void Error(const std::string& message);
    static void DebugWarning(const std::string&) {}
    template <typename T>
        requires(!std::is_convertible_v<T, std::string>)
    static void Log(const T& v) { Log(ToText(v)); }
    template <typename T>
        requires(!std::is_convertible_v<T, std::string>)
    static void Warning(const T& v) { Warning(ToText(v)); }
    template <typename T>
        requires(!std::is_convertible_v<T, std::string>)
    static void Error(const T& v) { Error(ToText(v)); }
    static std::string Stamp(const std::string& message);

    // Elapsed time on the wall clock, in whole tenths of a second.
    static float PassedTime(int64_t start_time);
    static bool IsPassedTime(int64_t time, float expire);
    // Frame-time interval timer over a caller-owned accumulator.
    static bool IsTimePassed(float expire_time, float& elapsed_time, float times_speed = 1.0f);
    static std::string SecToMinute(int sec);

    // Random numbers (engine generator).
    static int Random(int min, int max);
    static float Random(float min, float max);
    static bool ProbabilityOf(int per);
    static int GetRandomIndex(const std::vector<int>& weightTable);
    // A uniformly chosen value of a dictionary, in its enumeration order
    // (the toolbox's own generator). The dictionary must not be empty.
    template <typename Dict>
    static auto Random(const Dict& dic) -> decltype(dic.begin()->second) {
        std::uniform_int_distribution<int> d(0, static_cast<int>(dic.size()) - 1);
        int i = static_cast<int>(dic.size()) <= 1 ? 0 : d(OwnRandom());
        auto it = dic.begin();
        std::advance(it, i);
        return it->second;
    }

    // Numbers, text and colour.
    static int Digit(int num);
    static float Round(float value, float limit) { return value < limit ? value : limit; }
    static std::string CorrectStr(const std::string& str);
    static std::string StrExclusion(const std::string& str, const std::vector<std::string>* exclusion);
    static std::string StrExclusion(const std::string& str, const std::vector<std::string>& exclusion) {
        return StrExclusion(str, &exclusion);
    }
    static int GetCharCount(char c, const std::string* str);
    static int GetCharCount(char c, const std::string& str) { return GetCharCount(c, &str); }
    static bool IsJaZh(Data::Lang lang);
    static Color Alpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
    static Color HSVtoRGB(const float* hsv);
    static Color HSVtoRGB(const std::vector<float>& hsv) { return HSVtoRGB(hsv.data()); }

    // Geometry of the world plane, all in single precision (pi is PI, 3.14).
    enum class Segment { L = 0, R = 1 };

    // Shapes of hit tests and spawn areas (core/UtilsShapes.h).
    using Circle = utils_shapes::Circle;
    using Corner = utils_shapes::Corner;

    // Two decimals (Ceil3rd) or three (Ceil4rd), halves to the even neighbour.
    static float Ceil3rd(float value);
    static Vector3 Ceil3rd(Vector3 vec);
    static float Ceil4rd(float value);
    // Away from zero to two decimals when digits remain beyond the third.
    static float Ceil3rdUp(float value);

    // Degrees, 0 along +x, counter-clockwise, in [0, 360).
    static float GetAngle(Vector3 from, Vector3 to);
    static float GetTurnAngle(float angle);
    static float DeltaAngle(float a1, float a2);
    static Vector2 GetTargetPos(Vector3 from, float dis, float angle);

    static Vector2 Nearest(Vector2 A, Vector2 B, Vector2 P);
    static float Mag(float a, float b);
    // The segment comes closer to the centre than the radius.
    static bool IsCollision(const Circle& circle, Vector2 a, Vector2 b);
    // The unbounded line through A and B meets the circle; one or two points (empty when not).
    static bool IsCollision(const Circle& circle, Vector2 A, Vector2 B, std::vector<Vector2>& collision_pos);
    // The segment crosses an edge of the quadrilateral: top, right, left, bottom tried in turn.
    static bool IsCollision(Vector2 a, Vector2 b, Vector2 LT, Vector2 RT, Vector2 LB, Vector2 RB,
                            Vector2& collision_pos);
    // Segments A-B and C-D cross (ends included; parallel ones never).
    static bool GetIntersect(Vector2 A, Vector2 B, Vector2 C, Vector2 D, Vector2& p);
    static Segment WhichSegmentExists(Vector2 P, Vector2 Q, Vector2 A);
    static bool IsOverlap(const Circle& circle, Vector2 point);
    static bool IsOverlap(const Circle& circle, const Corner& corner, Vector2& nearest_pos);
    static bool IsOverlap(const Circle& from, const Circle& to, Vector2& nearest_pos);
    // The world point that camera `to` shows where camera `from` shows `pos` (z 0).
    static Vector3 ConvCamera(const engine::Camera* from, const engine::Camera* to, Vector3 pos);

    // Positions relative to the parent.
    static void SetPosition(Transform* t, Vector2 pos);
    static void SetPosition(Transform* t, float x, float y);
    static void SetPosition(Transform* t, Vector3 pos);
    static void SetLocalPositionX(Transform* t, float x);
    static void SetLocalPositionY(Transform* t, float y);
    static void SetLocalPositionZ(Transform* t, float z);

    // Layers and templates.
    static void SetLayer(GameObject* obj, int layer);
    static GameObject* Load(const std::string& path, Transform* t);

    // The component of kind T on the child at `name` below `root`; null when missing.
    template <typename T>
    static T* GetComponent(Transform* root, const std::string& name) {
        if (!root) return nullptr;
        engine::Object* child = root->Find(name);
        return child ? child->GetComponent<T>() : nullptr;
    }

    // Appends the T components below `parent`, depth first, each object before its
    // children. An object carrying an excluded kind is skipped; its subtree too
    // unless `excluded_continue`.
    template <typename T>
    static void SetList(Transform* parent, std::vector<T*>& list, bool excluded_continue = true,
                        const std::vector<std::type_index>& excluded_types = {}) {
        if (!parent) return;
        for (auto& child_ptr : parent->children()) {
            engine::Object* child = child_ptr.get();
            bool excluded = false;
            for (auto& ex : excluded_types) {
                for (auto& c : child->components()) {
                    const engine::Component& comp = *c;
                    if (std::type_index(typeid(comp)) == ex) excluded = true;
                }
                if (excluded) break;
            }
            if (excluded) {
                if (excluded_continue) SetList<T>(child, list, excluded_continue, excluded_types);
                continue;
            }
            if (T* t = child->GetComponent<T>()) list.push_back(t);
            SetList<T>(child, list, excluded_continue, excluded_types);
        }
    }
    // Appends the T components of the children (all below when `recursive`) that
    // carry a `Required` component; `need_active` skips switched-off children.
    template <typename T, typename Required = T>
    static void SetList(Transform* parent, std::vector<T*>& list, bool recursive, bool need_active,
                        std::type_identity<Required> = {}) {
        if (!parent) return;
        for (auto& child_ptr : parent->children()) {
            engine::Object* child = child_ptr.get();
            if (need_active && !child->activeSelf()) continue;
            if (child->GetComponent<Required>())
                if (T* t = child->GetComponent<T>()) list.push_back(t);
            if (recursive) SetList<T, Required>(child, list, recursive, need_active);
        }
    }
    // Copies the look of a text mesh (not its text).
    static void Copy(engine::TextMesh* dst, const engine::TextMesh* src);

    // Timed routines: each only creates the routine; start it on a component of
    // your own (`StartCoroutine`). A routine whose object is gone ends quietly.
    using Action = std::function<void()>;
    static engine::Routine Delay(float sec, Action action);
    static engine::Routine Move(Transform* t, Vector2 from, Vector2 to, Action action, float expire_time,
                                float per_max);
    static engine::Routine RoundTrip(Transform* t, Vector2 from, Vector2 to, Action action, float resolution,
                                     float interval, int count);
    static engine::Routine Scalling(Transform* t, float from, float to, float interval, float resolution,
                                    Action finished_cb);
    static engine::Routine ScallingRound(Transform* t, float from, float to, float interval, float resolution,
                                         int count, float wait_time, Action finished_cb);
    static engine::Routine Blink(engine::SpriteRenderer* sr, float alpha, int count);
    static engine::Routine Shake(Transform* t, float initial_x, float move_x, int count, Action callback);
    // Stops the routine of `handle` on `owner` and clears the handle.
    static void StopCoroutine(engine::Component* owner, engine::RoutineId& handle);

    // Clip animation.
    static void Play(engine::Animation* anim, const std::string& name, float speed, float normalized_time);
    static void Pause(engine::Animation* self, const char* clip_name);
    static void Restart(engine::Animation* self, float speed);
    static void Play(engine::Animator* self, const std::string& name, float speed, float start_frame);
    static void Stop(engine::Animator* self);

    static std::mt19937& OwnRandom();

private:
    template <typename T>
    static std::string ToText(const T& v) {
        if constexpr (std::is_floating_point_v<T>) return FloatText(static_cast<float>(v));
        else if constexpr (std::is_enum_v<T>) return std::to_string(static_cast<int>(v));
        else if constexpr (std::is_pointer_v<T>) return v ? "obj" : "";
        else {
            std::ostringstream ss;
            ss << v;
            return ss.str();
        }
    }
    static std::string FloatText(float v);
};
