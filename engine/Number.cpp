#include "engine/Number.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <cstdint>

namespace engine::num {

std::string FormatFloat(float v) {
    if (std::isnan(v)) return std::signbit(v) ? "-NAN" : "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    // %.7G semantics built from to_chars (locale-free).
    double d = static_cast<double>(v);
    if (d == 0.0) return std::signbit(d) ? "-0" : "0";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific, 6);
    std::string sci(buf, r.ptr);
    auto epos = sci.find('e');
    int exp = std::atoi(sci.c_str() + epos + 1);
    std::string out;
    if (exp < -4 || exp >= 7) {
        std::string mant = sci.substr(0, epos);
        if (mant.find('.') != std::string::npos) {
            while (!mant.empty() && mant.back() == '0') mant.pop_back();
            if (!mant.empty() && mant.back() == '.') mant.pop_back();
        }
        char eb[16];
        std::snprintf(eb, sizeof eb, "E%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
        out = mant + eb;
    } else {
        int decimals = 6 - exp;
        r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, decimals);
        out.assign(buf, r.ptr);
        if (out.find('.') != std::string::npos) {
            while (!out.empty() && out.back() == '0') out.pop_back();
            if (!out.empty() && out.back() == '.') out.pop_back();
        }
    }
    return out;
}

std::string FormatInt(int64_t v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

template <typename T>
static bool ParseIntT(std::string_view s, T& out) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = s.data() + s.size();
    if (*b == '+') {
        ++b;
        if (b == e || *b == '-') return false;
    }
    T v{};
    auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e) return false;
    out = v;
    return true;
}

bool ParseInt(std::string_view s, int& out) { return ParseIntT(s, out); }
bool ParseInt64(std::string_view s, int64_t& out) { return ParseIntT(s, out); }

// Whether a decimal number out of a float's range (digits, an optional point
// and exponent, checked by the caller) is too large rather than too small.
static bool Overflows(std::string_view t) {
    // The power of ten of the first significant digit, plus the exponent.
    int64_t lead = 0;
    bool seen = false, point = false;
    size_t i = 0;
    for (; i < t.size() && t[i] != 'e' && t[i] != 'E'; ++i) {
        if (t[i] == '.') {
            point = true;
            continue;
        }
        if (!seen && t[i] == '0') {
            if (point) --lead;
            continue;
        }
        if (!seen) {
            seen = true;
            if (point) --lead;
        } else if (!point) {
            ++lead;
        }
    }
    if (!seen) return false;
    int64_t exp = 0;
    if (i < t.size()) {
        ++i;
        bool neg = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
        for (; i < t.size(); ++i) exp = std::min<int64_t>(exp * 10 + (t[i] - '0'), int64_t{1} << 40);
        if (neg) exp = -exp;
    }
    return lead + exp > 0;
}

bool ParseFloat(std::string_view s, float& out) {
    if (s.empty()) return false;
    std::string_view t = s;
    bool neg = false;
    if (t[0] == '+' || t[0] == '-') {
        neg = t[0] == '-';
        t.remove_prefix(1);
    }
    if (t == "INF" || t == "Infinity" || t == "inf") {
        out = neg ? -INFINITY : INFINITY;
        return true;
    }
    if (t == "NAN" || t == "NaN" || t == "nan") {
        out = NAN;
        return true;
    }
    if (t.empty()) return false;
    // Only digits, one '.', and an exponent are allowed.
    size_t i = 0;
    bool digits = false;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, digits = true;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, digits = true;
    }
    if (!digits) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        bool ed = false;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ed = true;
        if (!ed) return false;
    }
    if (i != t.size()) return false;
    float v = 0.0f;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Overflow reads as infinity, underflow as zero, like strtof, also
        // beyond the range of a double.
        v = Overflows(t) ? INFINITY : 0.0f;
    } else if (r.ec != std::errc() || r.ptr != t.data() + t.size()) {
        return false;
    }
    out = neg ? -v : v;
    return true;
}

}  // namespace engine::num
