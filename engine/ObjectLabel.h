#pragma once

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

class GameObject;

// A scene object's name or tag. It is a std::string for everything that reads it (compare,
// concatenate, print, pass as a string or a string_view), and it tells its object before and
// after every change made through it, so the engine's look-ups by name and by tag are kept by
// index instead of by walking every object. Change it by assignment or by its own string
// operations; characters are read-only one by one (a change through a reference to one would go
// unseen). A copy is a plain value, tied to no object.
class ObjectLabel : public std::string {
public:
    ObjectLabel(const ObjectLabel& other) : std::string(other) {}
    ~ObjectLabel() = default;

    // Assigning from another label copies the text only: each label stays with its own object.
    ObjectLabel& operator=(const ObjectLabel& other) {
        return Change([&](std::string& s) { s = other; });
    }
    template <class T>
    requires(std::is_assignable_v<std::string&, T&&> &&
             !std::is_base_of_v<ObjectLabel, std::remove_cvref_t<T>>) ObjectLabel&
    operator=(T&& value) {
        return Change([&](std::string& s) { s = std::forward<T>(value); });
    }
    template <class T>
    ObjectLabel& operator+=(T&& value) {
        return Change([&](std::string& s) { s += std::forward<T>(value); });
    }
    template <class... A>
    ObjectLabel& assign(A&&... args) {
        return Change([&](std::string& s) { s.assign(std::forward<A>(args)...); });
    }
    template <class... A>
    ObjectLabel& append(A&&... args) {
        return Change([&](std::string& s) { s.append(std::forward<A>(args)...); });
    }
    ObjectLabel& insert(size_type at, const std::string& text) {
        return Change([&](std::string& s) { s.insert(at, text); });
    }
    ObjectLabel& insert(size_type at, const char* text) {
        return Change([&](std::string& s) { s.insert(at, text); });
    }
    ObjectLabel& erase(size_type at = 0, size_type count = npos) {
        return Change([&](std::string& s) { s.erase(at, count); });
    }
    template <class... A>
    ObjectLabel& replace(A&&... args) {
        return Change([&](std::string& s) { s.replace(std::forward<A>(args)...); });
    }
    void push_back(char c) {
        Change([&](std::string& s) { s.push_back(c); });
    }
    void pop_back() {
        Change([](std::string& s) { s.pop_back(); });
    }
    void clear() {
        Change([](std::string& s) { s.clear(); });
    }
    void resize(size_type size, char fill = '\0') {
        Change([&](std::string& s) { s.resize(size, fill); });
    }
    void swap(std::string& other) {
        Change([&](std::string& s) { s.swap(other); });
    }

    // Read-only access to the characters.
    const_reference operator[](size_type i) const { return std::string::operator[](i); }
    const_reference at(size_type i) const { return std::string::at(i); }
    const_reference front() const { return std::string::front(); }
    const_reference back() const { return std::string::back(); }
    const char* data() const noexcept { return std::string::data(); }
    const_iterator begin() const noexcept { return std::string::begin(); }
    const_iterator end() const noexcept { return std::string::end(); }
    const_reverse_iterator rbegin() const noexcept { return std::string::rbegin(); }
    const_reverse_iterator rend() const noexcept { return std::string::rend(); }

private:
    friend class GameObject;
    enum class Kind : unsigned char { Name, Tag };
    ObjectLabel(GameObject& owner, Kind kind, std::string text)
        : std::string(std::move(text)), owner_(&owner), kind_(kind) {}

    template <class Edit>
    ObjectLabel& Change(Edit edit) {
        Changing();
        try {
            edit(static_cast<std::string&>(*this));
        } catch (...) {
            Changed();
            throw;
        }
        Changed();
        return *this;
    }
    void Changing();
    void Changed();

    GameObject* owner_ = nullptr;
    Kind kind_ = Kind::Name;
};

}  // namespace engine
