#pragma once

#include "engine/Math.h"

namespace engine {

namespace tracked {

template <class T>
struct Value {
    explicit Value(T v) : value(v) {}
    T value;
};

// A vector's parts read as they always have (`localScale.x`), and cannot be written one by one.
template <class T>
struct Parts {
    explicit Parts(const T& /*value*/) {}
};
template <>
struct Parts<Vec3> {
    explicit Parts(const Vec3& v) : x(v.x), y(v.y), z(v.z) {}
    const float& x;
    const float& y;
    const float& z;
};

}  // namespace tracked

// A value whose every write tells its owner (`Owner::Changed()`), so whoever caches what is made
// of it (the physics' world shapes) looks again only at what was written, never at everything.
// Reads convert to the value (members through `->`, a vector's parts as they are); a write is
// always the whole value, and always told.
template <class T, class Owner>
class Tracked : private tracked::Value<T>, public tracked::Parts<T> {
public:
    explicit Tracked(Owner& owner, T value = T{})
        : tracked::Value<T>(value), tracked::Parts<T>(this->value), owner_(owner) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked& other) { return *this = other.get(); }
    Tracked& operator=(const T& value) {
        this->value = value;
        owner_.Changed();
        return *this;
    }
    Tracked& operator+=(const T& v) { return *this = this->value + v; }
    Tracked& operator-=(const T& v) { return *this = this->value - v; }
    ~Tracked() = default;

    operator const T&() const { return this->value; }  // NOLINT(google-explicit-constructor): reads as the value
    const T& get() const { return this->value; }
    const T* operator->() const { return &this->value; }

private:
    Owner& owner_;
};

}  // namespace engine
