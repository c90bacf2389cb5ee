#pragma once
// The two small vectors of the whole code base: cells and sizes in whole
// units (Int2), points in pixels or world units (Float2). They live at the
// bottom, where the platform draws and reports the pointer with them;
// engine/Types.h hands them on to the engine, the game and the solver.
// Header-only and standard-library-only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>

struct Int2 {
    int32_t x = 0;
    int32_t y = 0;

    constexpr Int2() = default;
    constexpr Int2(int32_t x_, int32_t y_) : x(x_), y(y_) {}

    constexpr Int2 operator+(Int2 o) const { return {x + o.x, y + o.y}; }
    constexpr Int2 operator-(Int2 o) const { return {x - o.x, y - o.y}; }
    constexpr Int2 operator-() const { return {-x, -y}; }
    constexpr Int2 operator*(int32_t k) const { return {x * k, y * k}; }
    constexpr Int2& operator+=(Int2 o) { x += o.x; y += o.y; return *this; }
    constexpr Int2& operator-=(Int2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Int2&) const = default;
};

struct Float2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Float2() = default;
    constexpr Float2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Float2 operator+(Float2 o) const { return {x + o.x, y + o.y}; }
    constexpr Float2 operator-(Float2 o) const { return {x - o.x, y - o.y}; }
    constexpr Float2 operator-() const { return {-x, -y}; }
    constexpr Float2 operator*(float k) const { return {x * k, y * k}; }
    constexpr Float2 operator/(float k) const { return {x / k, y / k}; }
    constexpr Float2& operator+=(Float2 o) { x += o.x; y += o.y; return *this; }
    constexpr Float2& operator-=(Float2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Float2&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, Int2 v) { return os << '(' << v.x << ", " << v.y << ')'; }
inline std::ostream& operator<<(std::ostream& os, Float2 v) { return os << '(' << v.x << ", " << v.y << ')'; }

template <>
struct std::hash<Int2> {
    size_t operator()(Int2 v) const noexcept {
        return std::hash<uint64_t>{}((static_cast<uint64_t>(static_cast<uint32_t>(v.x)) << 32) | static_cast<uint32_t>(v.y));
    }
};

template <>
struct std::hash<Float2> {
    size_t operator()(Float2 v) const noexcept {
        size_t h = std::hash<float>{}(v.x);
        return h ^ (std::hash<float>{}(v.y) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }
};
