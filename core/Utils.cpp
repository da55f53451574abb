#include "core/Utils.h"

#include <chrono>

#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/Number.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "services/WebMediator.h"

std::string Utils::Stamp(const std::string& message) {
    int64_t ticks = engine::Clock::NowTicks();
    int ms = static_cast<int>((ticks / 10'000) % 1000);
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
    int64_t diff = engine::Clock::NowTicks() - start_time;
    int tenths = static_cast<int>(diff / 1'000'000);
    return static_cast<float>(tenths) * 0.1f;
}

bool Utils::IsPassedTime(int64_t time, float expire) {
    if (expire == -1.0f) return false;
    return PassedTime(time) >= expire;
}

bool Utils::IsTimePassed(float expire_time, float& elapsed_time, float times_speed) {
    if (!(expire_time >= 0.0f)) return false;
    float sum = elapsed_time + engine::Time::deltaTime() * times_speed;
    if (expire_time <= sum) {
        elapsed_time = 0.0f;
        return true;
    }
    elapsed_time = sum;
    return false;
}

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

int Utils::GetRandomIndex(const std::vector<int>& weightTable) {
    long long sum = 0;
    for (int w : weightTable) sum += w;
    if (sum <= 0) return -1;
    int r = Random(1, static_cast<int>(sum) + 1);
    for (size_t i = 0; i < weightTable.size(); ++i) {
        if (weightTable[i] >= r) return static_cast<int>(i);
        r -= weightTable[i];
    }
    return -1;
}

bool Utils::ProbabilityOf(int per) {
    if (per >= 100) return true;
    if (per <= 0) return false;
    return GetRandomIndex({per, 100 - per}) == 0;
}

int Utils::Digit(int num) {
    if (num <= 0) return 1;
    int d = 0;
    while (num > 0) {
        num /= 10;
        ++d;
    }
    return d;
}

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
    std::string res;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '_' && !res.empty() && res.back() == '_') continue;
        res.push_back(out[i]);
    }
    return res;
}

std::string Utils::StrExclusion(const std::string& str, const std::vector<std::string>* exclusion) {
    if (!exclusion) return str;
    std::string s = str;
    for (auto& e : *exclusion) {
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

Utils::Color Utils::HSVtoRGB(const float* hsv) {
    float s = hsv[1] / 100.0f, v = hsv[2] / 100.0f;
    if (s == 0.0f) return {v, v, v, 1.0f};
    float h = hsv[0] / 60.0f;
    int i = static_cast<int>(std::floor(h));
    float f = h - static_cast<float>(i);
    float p = v * (1.0f - s);
    float x = (i % 2 != 0) ? v * (1.0f - s * f) : v * (1.0f - s * (1.0f - f));
    switch (i) {
        case 0: return {v, x, p, 1};
        case 1: return {x, v, p, 1};
        case 2: return {p, v, x, 1};
        case 3: return {p, x, v, 1};
        case 4: return {x, p, v, 1};
        case 5: return {v, p, x, 1};
        default: return {v, v, v, 1};
    }
}

void Utils::SetPosition(Transform* t, Vector2 pos) {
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
    static std::mt19937 gen(static_cast<unsigned>(
        std::chrono::steady_clock::now().time_since_epoch().count()));
    return gen;
}
