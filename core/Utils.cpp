/*
 * Gathers helpers for logging, time spans, weighted chance, strings, colours, 2D geometry and
 * scene objects. The geometry takes angles in degrees, counted from the positive x axis, and the
 * functions build on each other: GetAngle and GetTargetPos serve the circle overlap, Nearest and
 * GetIntersect the collision tests. The last part holds coroutines that change an object over
 * several frames; they keep a handle to it and test it after each wait before touching the object,
 * because it may be destroyed in between.
 */
#include "core/Utils.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/Manager.h"
#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/Number.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "services/WebMediator.h"

std::string Utils::Stamp(const std::string& message) {
    int64_t ticks = engine::Clock::NowTicks();
    // A millisecond has 10,000 ticks, and only the part within the second is kept: 12,345,678
    // ticks give 1234 ms and so 234.
    int ms = static_cast<int>((ticks / 10'000) % 1000);
    // The remainder of a negative tick count is negative; this brings it back into 0 to 999.
    if (ms < 0) ms += 1000;
    return message + " t:" + std::to_string(ms);
}

void Utils::Log(const std::string& message) { engine::Log::Info(Stamp(message)); }

void Utils::Warning(const std::string& message) {
    std::string s = Stamp(message);
    engine::Log::Warning(s);
    WebMediator::IOSLog(s);
}

void Utils::Error(const std::string& message) {
    std::string s = Stamp(message);
    engine::Log::Error(s);
    WebMediator::IOSLog(s);
}

std::string Utils::FloatText(float v) { return engine::num::FormatFloat(v); }

float Utils::PassedTime(int64_t start_time) {
    // Ticks stay 64-bit: a stamp years back is still a positive span. An edited
    // stamp far outside the clock's range saturates instead of overflowing.
    const int64_t now = engine::Clock::NowTicks();
    int64_t diff = 0;
    if (__builtin_sub_overflow(now, start_time, &diff))
        diff = start_time < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    // A second has 10,000,000 ticks. The division cuts to whole tenths, so 15,900,000 ticks count
    // as 1.5 seconds.
    const int64_t tenths = diff / 1'000'000;
    return static_cast<float>(tenths) * 0.1f;
}

bool Utils::IsPassedTime(int64_t time, float expire) {
    // An expire of -1 means that the time never runs out.
    if (expire == -1.0f) return false;
    return PassedTime(time) >= expire;
}

bool Utils::IsTimePassed(float expire_time, float& elapsed_time, float times_speed) {
    // Written as a negated test so that a NaN is refused too; a negative limit leaves elapsed_time
    // untouched.
    if (!(expire_time >= 0.0f)) return false;
    float sum = elapsed_time + engine::Time::deltaTime() * times_speed;
    if (expire_time <= sum) {
        // The timer restarts from zero and drops the excess: with a limit of 1.0 and a sum of
        // 1.05, the 0.05 is not carried over.
        elapsed_time = 0.0f;
        return true;
    }
    elapsed_time = sum;
    return false;
}

// Minutes are not wrapped into hours: 65 gives "01:05" and 3675 gives "61:15".
std::string Utils::SecToMinute(int sec) {
    auto pad = [](int v) {
        std::string s = std::to_string(v);
        if (v >= 0 && s.size() < 2) s = "0" + s;
        return s;
    };
    return pad(sec / 60) + ":" + pad(sec % 60);
}

int Utils::Random(int min, int max) { return engine::Random::Range(min, max); }
float Utils::Random(float min, float max) { return engine::Random::Range(min, max); }

// Picks an index with a chance in proportion to its weight. For {10, 30, 60} and a draw of 35, the
// first weight is too small and leaves 25, which the second covers, so the result is 1.
int Utils::GetRandomIndex(const std::vector<int>& weightTable) {
    // Added up in 64 bits, but the total must still fit an int with room for the + 1 below.
    long long sum = 0;
    for (int w : weightTable) sum += w;
    // An empty table or one without weight has nothing to pick.
    if (sum <= 0) return -1;
    // The draw starts at 1 so that an entry of weight 0 is never chosen; the + 1 makes the total
    // itself reachable.
    int r = Random(1, static_cast<int>(sum) + 1);
    for (size_t i = 0; i < weightTable.size(); ++i) {
        if (weightTable[i] >= r) return static_cast<int>(i);
        r -= weightTable[i];
    }
    return -1;
}

bool Utils::ProbabilityOf(int per) {
    // The two ends are certain and are settled without drawing a random number.
    if (per >= 100) return true;
    if (per <= 0) return false;
    // For 30 the table is {30, 70}, so draws from 1 to 30 count as a hit.
    return GetRandomIndex({per, 100 - per}) == 0;
}

// Counts decimal digits by dividing: 305, 30, 3, 0 makes three. Zero and negative numbers count as
// one digit.
int Utils::Digit(int num) {
    if (num <= 0) return 1;
    int d = 0;
    while (num > 0) {
        num /= 10;
        ++d;
    }
    return d;
}

// Turns capitals into an underscore and a small letter, except at the start: "PlayerName" becomes
// "player_name" and "HP" becomes "h_p".
std::string Utils::CorrectStr(const std::string& str) {
    if (str.empty()) return "";
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    std::string out(1, lower(str[0]));
    for (size_t i = 1; i < str.size(); ++i) {
        char c = str[i];
        if (c >= 'A' && c <= 'Z') {
            out.push_back('_');
            out.push_back(lower(c));
        } else {
            out.push_back(c);
        }
    }
    // The second pass joins runs of underscores, so "Player_Name" also ends as "player_name".
    std::string res;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '_' && !res.empty() && res.back() == '_') continue;
        res.push_back(out[i]);
    }
    return res;
}

// Removes the entries one after the other in list order. Text that closes up after a cut is not
// searched again for the same entry: taking "ab" out of "aabb" leaves "ab".
std::string Utils::StrExclusion(const std::string& str, const std::vector<std::string>* exclusion) {
    if (!exclusion) return str;
    std::string s = str;
    for (auto& e : *exclusion) {
        // An empty entry would match at the same position forever and the loop below would not
        // end.
        if (e.empty()) continue;
        std::string out;
        size_t pos = 0;
        while (true) {
            size_t f = s.find(e, pos);
            if (f == std::string::npos) {
                out.append(s, pos, std::string::npos);
                break;
            }
            out.append(s, pos, f - pos);
            pos = f + e.size();
        }
        s = out;
    }
    return s;
}

int Utils::GetCharCount(char c, const std::string* str) {
    if (!str) return 0;
    int n = 0;
    for (char x : *str) n += x == c;
    return n;
}

bool Utils::IsJaZh(Data::Lang lang) { return lang == Data::Lang::Ja; }

// Takes the hue in degrees and saturation and value in percent. {120, 100, 100} gives sector 2
// with f, p and x all 0, so the result is pure green.
Utils::Color Utils::HSVtoRGB(const float* hsv) {
    float s = hsv[1] / 100.0f, v = hsv[2] / 100.0f;
    if (s == 0.0f) return {v, v, v, 1.0f};
    float h = hsv[0] / 60.0f;
    int i = static_cast<int>(std::floor(h));
    float f = h - static_cast<float>(i);
    float p = v * (1.0f - s);
    // The one channel that changes within a sector: it falls in odd sectors and rises in even
    // ones.
    float x = (i % 2 != 0) ? v * (1.0f - s * f) : v * (1.0f - s * (1.0f - f));
    switch (i) {
        case 0: return {v, x, p, 1};
        case 1: return {x, v, p, 1};
        case 2: return {p, v, x, 1};
        case 3: return {p, x, v, 1};
        case 4: return {x, p, v, 1};
        case 5: return {v, p, x, 1};
        // A hue below 0 or from 360 up ends here as grey, so callers must bring it into range
        // first.
        default: return {v, v, v, 1};
    }
}

// ---- Geometry --------------------------------------------------------------

namespace {

// Rounds value x scale to a whole number, halves to the even one, and scales back.
float RoundTo(float value, float scale) {
    float x = value * scale;
    // Infinities, NaN and values too large for the int32 cast below are returned unrounded.
    if (!std::isfinite(x) || std::fabs(x) >= 2147483520.0f) return value;
    float lower = std::floor(x);
    float n;
    // An exact half goes to the even neighbour: 2.5 becomes 2, and 3.5 becomes 4.
    if (x - lower == 0.5f)
        n = std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
    else
        n = x >= 0.0f ? std::floor(x + 0.5f) : std::ceil(x - 0.5f);
    return static_cast<float>(static_cast<int32_t>(n)) / scale;
}

// A 32-bit cut; a value that does not fit (or is not a number) becomes the smallest integer.
int32_t TruncInt32(float v) {
    // Casting a float outside the int range is undefined in C++, so these cases are caught first.
    if (!std::isfinite(v) || v >= 2147483648.0f || v < -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

// Rounds to the nearest hundredth, not upward: 1.234 becomes 1.23.
float Utils::Ceil3rd(float value) { return RoundTo(value, 100.0f); }

Utils::Vector3 Utils::Ceil3rd(Vector3 vec) { return {Ceil3rd(vec.x), Ceil3rd(vec.y), vec.z}; }

// The same with thousandths.
float Utils::Ceil4rd(float value) { return RoundTo(value, 1000.0f); }

float Utils::Ceil3rdUp(float value) {
    float v = value;
    // Values with digits past the third decimal are pushed away from zero by a hundredth before
    // the cut: 0.0625 becomes 0.0725 and ends as 0.07. 1.125 has no such digits and is simply cut
    // to 1.12.
    if (std::fmod(v * 1000.0f, 1.0f) != 0.0f) v += v >= 0.0f ? 0.01f : -0.01f;
    v = static_cast<float>(TruncInt32(v * 100.0f)) / 100.0f;
    return Ceil3rd(v);
}

float Utils::GetAngle(Vector3 from, Vector3 to) {
    float d = std::atan2(to.y - from.y, to.x - from.x) * 57.29578f;
    // atan2 yields -180 to 180 degrees; the shift and the remainder map this to 0 up to 360, so
    // -90 becomes 270.
    return std::fmod(d + 360.0f, 360.0f);
}

// The opposite direction: 270 becomes 90.
float Utils::GetTurnAngle(float angle) { return std::fmod(angle + 180.0f, 360.0f); }

// The smaller angle between two directions, from 0 to 180 without a sign. From 350 to 10 the
// difference -340 wraps to 20; from 10 to 350 it is 340, then -20, and again 20.
float Utils::DeltaAngle(float a1, float a2) {
    float diff = a2 - a1;
    float d = std::clamp(diff - std::floor(diff / 360.0f) * 360.0f, 0.0f, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return std::fabs(d);
}

Utils::Vector2 Utils::GetTargetPos(Vector3 from, float dis, float angle) {
    float theta = angle / 180.0f * PI;
    return {from.x + std::cos(theta) * dis, from.y + std::sin(theta) * dis};
}

// Projects P on the segment, with t as the fraction of the way from A to B. For A (0,0), B (10,0)
// and P (3,4), t is 30 / 100 and the result (3,0). Values outside 0 to 1 give an end point.
Utils::Vector2 Utils::Nearest(Vector2 A, Vector2 B, Vector2 P) {
    Vector2 ab = B - A;
    float len2 = ab.x * ab.x + ab.y * ab.y;
    // A segment without length would divide by zero below.
    if (len2 == 0.0f) return A;
    float t = (ab.x * (P.x - A.x) + ab.y * (P.y - A.y)) / len2;
    if (t <= 0.0f) return A;
    if (t >= 1.0f) return B;
    return A + ab * t;
}

float Utils::Mag(float a, float b) { return std::sqrt(a * a + b * b); }

// Tests the segment between a and b. Merely touching the rim is no hit, and neither is a segment
// of zero length.
bool Utils::IsCollision(const Circle& circle, Vector2 a, Vector2 b) {
    if (a == b) return false;
    Vector2 n = Nearest(a, b, circle.center);
    return Mag(n.x - circle.center.x, n.y - circle.center.y) < circle.radius;
}

// Treats A and B as points on an endless line, unlike the overload above, and returns where it
// cuts the rim. For radius 5 around (0,0) and the line y = 3, the distance is 3 and the points are
// (4,3) and (-4,3).
bool Utils::IsCollision(const Circle& circle, Vector2 A, Vector2 B, std::vector<Vector2>& collision_pos) {
    collision_pos.clear();
    if (A == B) return false;
    Vector2 n{B.y - A.y, A.x - B.x};
    float c = -(A.x * n.x) - A.y * n.y;
    float s = n.x * circle.center.x + n.y * circle.center.y + c;
    float d = std::fabs(s) / Mag(n.x, n.y);
    if (!(d <= circle.radius)) return false;
    float phi = std::atan2(n.y, n.x);
    // The normal may point away from the line as seen from the centre; half a turn makes phi0 face
    // it.
    float phi0 = s > 0.0f ? phi + PI : phi;
    auto rim = [&circle](float dir) {
        return Vector2{circle.center.x + circle.radius * std::cos(dir), circle.center.y + circle.radius * std::sin(dir)};
    };
    // A tangent touches in one point, so a single position is returned.
    if (d == circle.radius) {
        collision_pos.push_back(rim(phi0));
        return true;
    }
    // Half the angle that the chord spans at the centre; the two cuts lie this far to either side
    // of phi0.
    float alpha = std::acos(d / circle.radius);
    collision_pos.push_back(rim(phi0 - alpha));
    collision_pos.push_back(rim(phi0 + alpha));
    return true;
}

bool Utils::IsCollision(Vector2 a, Vector2 b, Vector2 LT, Vector2 RT, Vector2 LB, Vector2 RB,
                        Vector2& collision_pos) {
    // The edges are tried in this order and the first hit wins, which need not be the one nearest
    // to a. A segment wholly inside the rectangle crosses no edge and gives false.
    const Vector2 edges[4][2] = {{LT, RT}, {RT, RB}, {LT, LB}, {LB, RB}};
    for (const auto& e : edges) {
        if (GetIntersect(a, b, e[0], e[1], collision_pos)) return true;
    }
    collision_pos = {0.0f, 0.0f};
    return false;
}

// Finds where two segments cross, with t as the fraction along AB and u along CD. For A (0,0), B
// (4,0), C (1,-1), D (1,1), den is 8, u is 0.5 and t is 0.25, so p is (1,0). End points count as
// part of a segment.
bool Utils::GetIntersect(Vector2 A, Vector2 B, Vector2 C, Vector2 D, Vector2& p) {
    p = {0.0f, 0.0f};
    Vector2 r = B - A, s = D - C;
    float den = r.x * s.y - r.y * s.x;
    // Parallel segments give false, even when they lie on top of each other.
    if (den == 0.0f) return false;
    Vector2 w = C - A;
    float u = (r.y * w.x - r.x * w.y) / den;
    if (u < 0.0f || u > 1.0f) return false;
    float t = (w.x * s.y - w.y * s.x) / den;
    if (t < 0.0f || t > 1.0f) return false;
    p = A + r * t;
    return true;
}

Utils::Segment Utils::WhichSegmentExists(Vector2 P, Vector2 Q, Vector2 A) {
    float cross = (Q.x - P.x) * (A.y - P.y) - (Q.y - P.y) * (A.x - P.x);
    // With y pointing up, a positive cross product puts A to the left of the way from P to Q; a
    // point exactly on the line counts as R.
    return cross > 0.0f ? Segment::L : Segment::R;
}

bool Utils::IsOverlap(const Circle& circle, Vector2 point) {
    return Mag(point.x - circle.center.x, point.y - circle.center.y) <= circle.radius;
}

bool Utils::IsOverlap(const Circle& circle, const Corner& corner, Vector2& nearest_pos) {
    // Clamps the centre into the rectangle. A centre inside is its own nearest point, which gives
    // distance 0.
    nearest_pos = {std::max(corner.left, std::min(corner.right, circle.center.x)),
                   std::max(corner.bottom, std::min(corner.top, circle.center.y))};
    float dx = nearest_pos.x - circle.center.x, dy = nearest_pos.y - circle.center.y;
    // Compares squares to spare the root; a circle that only touches the edge does not overlap.
    return dx * dx + dy * dy < circle.radius * circle.radius;
}

bool Utils::IsOverlap(const Circle& from, const Circle& to, Vector2& nearest_pos) {
    nearest_pos = {0.0f, 0.0f};
    float dist = Mag(to.center.x - from.center.x, to.center.y - from.center.y);
    if (!(dist <= from.radius + to.radius)) return false;
    // The point on the rim of `to` that faces `from`. With equal centres the angle is 0, so it
    // lies on the right-hand side.
    nearest_pos = GetTargetPos(to.center, to.radius, GetAngle(to.center, from.center));
    return true;
}

// Finds the position that appears at the same screen point through the other camera. Without both
// cameras x and y pass through unchanged; z becomes 0 either way.
Utils::Vector3 Utils::ConvCamera(const engine::Camera* from, const engine::Camera* to, Vector3 pos) {
    if (!from || !to) return {pos.x, pos.y, 0.0f};
    Vector2 screen = from->WorldToScreenPoint({pos.x, pos.y, 0.0f});
    Vector3 world = to->ScreenToWorldPoint(screen);
    return {world.x, world.y, 0.0f};
}

Utils::Corner::Corner(float left, float right, float top, float bottom)
    : center{left + (right - left) / 2.0f, bottom + (top - bottom) / 2.0f},
      left(left), right(right), top(top), bottom(bottom) {}

// The pivot is the fraction of the size that lies left of and below c. With c (0,0), pivot (0.5,0)
// and size (4,2), the box runs from -2 to 2 in x and from 0 to 2 in y. The member center stores c
// itself, which is the middle only for a pivot of (0.5,0.5).
void Utils::Corner::Set(Utils::Vector2 c, Utils::Vector2 pivot, Utils::Vector2 size) {
    center = c;
    left = Utils::Ceil3rd(c.x - pivot.x * size.x);
    right = Utils::Ceil3rd(c.x + size.x * (1.0f - pivot.x));
    top = Utils::Ceil3rd(c.y + size.y * (1.0f - pivot.y));
    bottom = Utils::Ceil3rd(c.y - pivot.y * size.y);
}

// Leaves center as it was; a caller that reads it has to set it separately.
void Utils::Corner::Set(float l, float r, float t, float b) {
    left = l;
    right = r;
    top = t;
    bottom = b;
}

// Points on the border count as inside.
bool Utils::Corner::OverlapPoint(Utils::Vector2 point) const {
    return left <= point.x && point.x <= right && bottom <= point.y && point.y <= top;
}

void Utils::SetPosition(Transform* t, Vector2 pos) {
    // The 2D overloads keep the depth; the Vector3 overload replaces z as well.
    auto p = t->localPosition();
    t->SetLocalPosition({pos.x, pos.y, p.z});
}
void Utils::SetPosition(Transform* t, float x, float y) { SetPosition(t, Vector2{x, y}); }
void Utils::SetPosition(Transform* t, Vector3 pos) { t->SetLocalPosition(pos); }
void Utils::SetLocalPositionX(Transform* t, float x) {
    auto p = t->localPosition();
    p.x = x;
    t->SetLocalPosition(p);
}
void Utils::SetLocalPositionY(Transform* t, float y) {
    auto p = t->localPosition();
    p.y = y;
    t->SetLocalPosition(p);
}
void Utils::SetLocalPositionZ(Transform* t, float z) {
    auto p = t->localPosition();
    p.z = z;
    t->SetLocalPosition(p);
}

void Utils::SetLayer(GameObject* obj, int layer) {
    if (!obj) return;
    obj->Walk([layer](engine::Object* o) { o->layer = layer; });
}

Utils::GameObject* Utils::Load(const std::string& path, Transform* t) {
    return engine::Content::Instantiate(path, t);
}

// Copies the styling; the text string is not among the fields.
void Utils::Copy(engine::TextMesh* dst, const engine::TextMesh* src) {
    if (!dst || !src) return;
    dst->color = src->color;
    dst->characterSize = src->characterSize;
    dst->lineSpacing = src->lineSpacing;
    dst->anchor = src->anchor;
    dst->alignment = src->alignment;
    dst->fontStyle = src->fontStyle;
    dst->richText = src->richText;
    dst->font = src->font;
}

std::mt19937& Utils::OwnRandom() {
    // Seeded from the clock on the first call; later calls return the same generator and continue
    // its sequence.
    static std::mt19937 gen(static_cast<unsigned>(
        std::chrono::steady_clock::now().time_since_epoch().count()));
    return gen;
}

// ---- Tween routines and clip animation ----

namespace {
using engine::Handle;
using engine::NextFrame;
using engine::WaitForSeconds;

void SetScale(engine::Object* t, float s) { t->SetLocalScale({s, s, 1.0f}); }
}  // namespace

engine::Routine Utils::Delay(float sec, Action action) {
    co_await WaitForSeconds(sec);
    if (action) action();
}

// Moves in a straight line over expire_time seconds; a time of 0 or less jumps to the end at once.
// per_max scales the progress: 0.5 stops about halfway, while 2 arrives after half the time and
// then waits there.
engine::Routine Utils::Move(Transform* t, Vector2 from, Vector2 to, Action action, float expire_time, float per_max) {
    Handle<engine::Object> h(t);
    float elapsed = 0.0f;
    bool first = true;
    while (true) {
        // The first pass has no frame time behind it, so the object is shown at `from` before it
        // starts to move.
        if (!first) elapsed += Manager::DeltaTime();
        first = false;
        if (!h) co_return;
        if (expire_time > 0.0f && elapsed < expire_time) {
            float p = elapsed / expire_time * per_max;
            p = std::min(std::max(p, 0.0f), 1.0f);
            SetPosition(h.get(), from + (to - from) * p);
            co_await WaitForSeconds(0.0f);
            continue;
        }
        // With per_max below 1 the goal is not meant to be reached, so the last position stays.
        if (per_max >= 1.0f) SetPosition(h.get(), to);
        if (action) action();
        co_return;
    }
}

// Runs count legs, swapping the ends after each one, so 2 means there and back. A negative count
// goes on until the object is gone or the routine is stopped, and 0 only runs the action. The
// resolution is the length of one leg in seconds.
engine::Routine Utils::RoundTrip(Transform* t, Vector2 from, Vector2 to, Action action, float resolution,
                                 float interval, int count) {
    Handle<engine::Object> h(t);
    while (true) {
        if (count >= 0) {
            int was = count;
            --count;
            if (was == 0) {
                if (action) action();
                co_return;
            }
        }
        float progress = 0.0f;
        if (!h) co_return;
        SetPosition(h.get(), from);
        co_await WaitForSeconds(0.01f);
        while (true) {
            progress += Manager::DeltaTime() / resolution;
            if (!h) co_return;
            if (progress <= 1.0f) {
                SetPosition(h.get(), from + (to - from) * progress);
                co_await WaitForSeconds(0.01f);
                continue;
            }
            break;
        }
        // The inner loop ends past 1 without drawing that step, so the end point is set exactly
        // here.
        SetPosition(h.get(), to);
        co_await WaitForSeconds(interval);
        std::swap(from, to);
    }
}

// The resolution is progress per step, not time, and must be above 0 for the routine to end. From
// 1 to 2 with 0.25, the steps show 1, 1.25, 1.5 and 1.75, and the last one then sets 2 and runs
// the callback.
engine::Routine Utils::Scalling(Transform* t, float from, float to, float interval, float resolution,
                                Action finished_cb) {
    Handle<engine::Object> h(t);
    if (!h) co_return;
    SetScale(h.get(), from);
    float progress = 0.0f;
    co_await WaitForSeconds(interval);
    while (true) {
        if (!h) co_return;
        float p = std::min(std::max(progress, 0.0f), 1.0f);
        SetScale(h.get(), from + (to - from) * p);
        progress += resolution;
        if (progress >= 1.0f) {
            SetScale(h.get(), to);
            if (finished_cb) finished_cb();
            co_return;
        }
        co_await WaitForSeconds(interval);
    }
}

// One round is a growth and a shrink, with a pause of wait_time after each. A count of 0 or less
// runs the callback at once; otherwise the resolution must be above 0.
engine::Routine Utils::ScallingRound(Transform* t, float from, float to, float interval, float resolution, int count,
                                     float wait_time, Action finished_cb) {
    Handle<engine::Object> h(t);
    int round = 0;
    while (true) {
        if (round >= count) {
            if (finished_cb) finished_cb();
            co_return;
        }
        if (!h) co_return;
        SetScale(h.get(), from);
        float progress = 0.0f;
        co_await WaitForSeconds(interval);
        while (true) {  // grow
            if (!h) co_return;
            SetScale(h.get(), from + (to - from) * progress);
            progress += resolution;
            if (progress >= 1.0f) {
                SetScale(h.get(), to);
                // The shrink loop uses the same variable and needs it back at the start.
                progress = 0.0f;
                co_await WaitForSeconds(wait_time);
                co_await WaitForSeconds(interval);
                break;
            }
            co_await WaitForSeconds(interval);
        }
        while (true) {  // shrink
            if (!h) co_return;
            SetScale(h.get(), to + (from - to) * progress);
            progress += resolution;
            if (progress >= 1.0f) {
                SetScale(h.get(), from);
                co_await WaitForSeconds(wait_time);
                ++round;
                break;
            }
            co_await WaitForSeconds(interval);
        }
    }
}

engine::Routine Utils::Blink(engine::SpriteRenderer* sr, float alpha, int count) {
    Handle<engine::SpriteRenderer> h(sr);
    for (int i = 0; i < count; ++i) {
        if (!h) co_return;
        // Even steps are dimmed to the remainder by 0.3: an alpha of 1.0 drops to about 0.1, and
        // 0.5 to about 0.2. An alpha below 0.3 is its own remainder, so nothing blinks.
        h->color.a = (i % 2 == 0) ? std::fmod(alpha, 0.3f) : alpha;
        co_await WaitForSeconds(0.1f);
    }
    // Restores the given alpha whether the last step was dim or not.
    if (h) h->color.a = alpha;
}

engine::Routine Utils::Shake(Transform* t, float initial_x, float move_x, int count, Action callback) {
    Handle<engine::Object> h(t);
    for (int i = 0; i < count; ++i) {
        if (!h) co_return;
        // Both sides are computed from initial_x and not from the current position, so the shake
        // cannot drift. A count of 5 lasts 0.25 seconds.
        SetLocalPositionX(h.get(), (i % 2 == 0) ? initial_x + move_x : initial_x - move_x);
        co_await WaitForSeconds(0.05f);
    }
    if (!h) co_return;
    SetLocalPositionX(h.get(), initial_x);
    if (callback) callback();
}

void Utils::StopCoroutine(engine::Component* owner, engine::RoutineId& handle) {
    if (!handle || !owner) return;
    owner->StopCoroutine(handle);
    // Clearing the caller's id makes a second call harmless.
    handle = {};
}

void Utils::Play(engine::Animation* anim, const std::string& name, float speed, float normalized_time) {
    if (!anim) return;
    engine::AnimationState* st = anim->GetState(name);
    if (!st) return;
    // Speed and start time are set on the state before the clip is played; an unknown clip name
    // leaves the animation as it is.
    st->speed = speed;
    st->SetNormalizedTime(normalized_time);
    anim->Play(name);
}

void Utils::Pause(engine::Animation* self, const char* clip_name) {
    if (!self) return;
    // Without a clip name the current clip is meant. Speed 0 holds it at its place, and Restart
    // goes on by giving the current clip a speed again.
    engine::AnimationState* st = clip_name ? self->GetState(clip_name) : self->current();
    if (st) st->speed = 0.0f;
}

void Utils::Restart(engine::Animation* self, float speed) {
    if (!self) return;
    if (engine::AnimationState* st = self->current()) st->speed = speed;
}

void Utils::Play(engine::Animator* self, const std::string& name, float speed, float start_frame) {
    if (!self || !self->gameObject()->activeInHierarchy()) return;
    self->Rebind();
    self->SetEnabled(false);
    self->SetEnabled(true);
    self->SetFloat("Speed", speed);
    self->Play(name, 0, start_frame);
}

void Utils::Stop(engine::Animator* self) {
    // Works through the same Speed parameter that Play sets, so it takes effect only where the
    // animator's states use it.
    if (self) self->SetFloat("Speed", 0.0f);
}

