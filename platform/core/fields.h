// Field reflection: how automation scripts (print, set), template copies and the
// in-game inspector reach a component's fields by their names.
//
// A component lists its fields in declaration order in inspect():
//     void inspect(Inspector& in) override { in("vites", vites); in("axleInfos", axleInfos); }
// Each field becomes a Node on demand: it prints itself, takes a value, indexes
// into lists, resolves members (".text", ".active", ".position") and remaps the
// references inside a copied subtree.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace cb {

// Source object id -> its copy, while a template is being copied.
struct Remap {
    std::unordered_map<uint64_t, Object*> copies;
    static uint64_t key(ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; }
    Object* find(ObjectId id) const {
        auto it = copies.find(key(id));
        return it == copies.end() ? nullptr : it->second;
    }
};

class Node;
using NodePtr = std::unique_ptr<Node>;

class Node {
public:
    virtual ~Node() = default;
    // The value as automation prints it; nullopt when the node has no printable value.
    virtual std::optional<std::string> print() const = 0;
    // Writes a value given as text; false when the text does not fit the field.
    virtual bool assign(std::string_view) { return false; }
    // Lists and arrays: their length; nullopt otherwise.
    virtual std::optional<size_t> count() const { return std::nullopt; }
    virtual NodePtr element(size_t) { return nullptr; }
    virtual NodePtr member(std::string_view) { return nullptr; }
    virtual void remap(const Remap&) {}
    // The object a reference node points at (null for other nodes or a null reference).
    virtual Object* target() const { return nullptr; }
};

class Inspector {
public:
    virtual ~Inspector() = default;
    virtual bool wants(std::string_view name) const = 0;
    virtual void take(std::string_view name, NodePtr node) = 0;

    template <class T>
    void operator()(std::string_view name, T& value);

    // An enumeration field, printed and set by the names of its values (value i has names[i]).
    template <class E>
    void enumeration(std::string_view name, E& value, std::initializer_list<const char*> names);
};

// Looks up one field by name.
class FieldFinder final : public Inspector {
public:
    explicit FieldFinder(std::string_view name) : name_(name) {}
    bool wants(std::string_view name) const override { return !found_ && name == name_; }
    void take(std::string_view, NodePtr node) override { found_ = std::move(node); }
    NodePtr result() { return std::move(found_); }

private:
    std::string_view name_;
    NodePtr found_;
};

// Visits every field (template copies remap references through it).
class EachField final : public Inspector {
public:
    using Visit = void (*)(void* context, std::string_view name, Node& node);
    EachField(Visit visit, void* context) : visit_(visit), context_(context) {}
    bool wants(std::string_view) const override { return true; }
    void take(std::string_view name, NodePtr node) override { visit_(context_, name, *node); }

private:
    Visit visit_;
    void* context_;
};

// Printing and parsing of the scalar field types.
std::string printValue(float v);
std::string printValue(int v);
std::string printValue(bool v);
std::string printValue(const std::string& v);
std::string printValue(Vec3 v);
std::string printValue(Quat q);
std::string printValue(Color c);
bool parseValue(std::string_view text, float& out);
bool parseValue(std::string_view text, int& out);
bool parseValue(std::string_view text, bool& out);
bool parseValue(std::string_view text, std::string& out);
bool parseValue(std::string_view text, Vec3& out);
bool parseValue(std::string_view text, Color& out);

// Members every referenced object answers (".active", ".position", ...) before its own fields.
NodePtr objectMember(Object& object, std::string_view name);
std::string objectDisplayName(const Object* object);
// A reference to `object` by id: prints its display name, reads null once it is destroyed.
NodePtr objectNode(Object& object);

template <class T>
NodePtr makeNode(T& value);

namespace detail {

template <class T>
concept Scalar = std::same_as<T, float> || std::same_as<T, int> || std::same_as<T, bool> ||
                 std::same_as<T, std::string> || std::same_as<T, Vec3> || std::same_as<T, Quat> ||
                 std::same_as<T, Color>;

template <class T>
concept Record = requires(T& t, Inspector& in) { t.inspect(in); } && !std::derived_from<T, Object>;

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

template <class T>
class ScalarNode final : public Node {
public:
    explicit ScalarNode(T& v) : v_(v) {}
    std::optional<std::string> print() const override { return printValue(v_); }
    bool assign(std::string_view text) override {
        if constexpr (std::same_as<T, Quat>) {
            Vec3 e;
            if (!parseValue(text, e)) return false;
            v_ = fromEuler(e);
            return true;
        } else {
            return parseValue(text, v_);
        }
    }

private:
    T& v_;
};

template <class T>
class RefNode final : public Node {
public:
    explicit RefNode(Ref<T>& r) : r_(r) {}
    std::optional<std::string> print() const override { return objectDisplayName(r_.get()); }
    NodePtr member(std::string_view name) override {
        T* t = r_.get();
        return t ? objectMember(*t, name) : nullptr;
    }
    void remap(const Remap& map) override {
        if (Object* copy = map.find(r_.id())) r_ = Ref<T>(static_cast<T*>(copy));
    }
    Object* target() const override { return r_.get(); }

private:
    Ref<T>& r_;
};

template <class C>
class ListNode final : public Node {
public:
    explicit ListNode(C& c) : c_(c) {}
    std::optional<std::string> print() const override { return std::nullopt; }
    std::optional<size_t> count() const override { return c_.size(); }
    NodePtr element(size_t i) override { return i < c_.size() ? makeNode(c_[i]) : nullptr; }
    NodePtr member(std::string_view name) override;
    void remap(const Remap& map) override {
        for (auto& e : c_) makeNode(e)->remap(map);
    }

private:
    C& c_;
};

template <class T>
class RecordNode final : public Node {
public:
    explicit RecordNode(T& t) : t_(t) {}
    std::optional<std::string> print() const override { return std::nullopt; }
    NodePtr member(std::string_view name) override {
        FieldFinder finder(name);
        t_.inspect(finder);
        return finder.result();
    }
    void remap(const Remap& map) override {
        EachField each([](void* m, std::string_view, Node& n) { n.remap(*static_cast<const Remap*>(m)); },
                       const_cast<Remap*>(&map));
        t_.inspect(each);
    }

private:
    T& t_;
};

class CountNode final : public Node {
public:
    explicit CountNode(size_t n) : n_(n) {}
    std::optional<std::string> print() const override { return printValue(static_cast<int>(n_)); }

private:
    size_t n_;
};

template <class C>
NodePtr ListNode<C>::member(std::string_view name) {
    if (name == "count" || name == "Count" || name == "Length") return std::make_unique<CountNode>(c_.size());
    return nullptr;
}

template <class E>
class EnumNode final : public Node {
public:
    EnumNode(E& v, std::vector<const char*> names) : v_(v), names_(std::move(names)) {}
    std::optional<std::string> print() const override {
        const auto i = static_cast<size_t>(v_);
        return i < names_.size() ? std::string(names_[i]) : printValue(static_cast<int>(v_));
    }
    bool assign(std::string_view text) override {
        for (size_t i = 0; i < names_.size(); ++i)
            if (text == names_[i]) {
                v_ = static_cast<E>(i);
                return true;
            }
        return false;
    }

private:
    E& v_;
    std::vector<const char*> names_;
};

}  // namespace detail

template <class T>
NodePtr makeNode(T& value) {
    if constexpr (detail::Scalar<T>) {
        return std::make_unique<detail::ScalarNode<T>>(value);
    } else if constexpr (detail::IsRef<T>::value) {
        return std::make_unique<detail::RefNode<typename std::remove_cvref_t<decltype(*value.get())>>>(value);
    } else if constexpr (detail::Record<T>) {
        return std::make_unique<detail::RecordNode<T>>(value);
    } else {
        // std::vector<...> or std::array<...>
        return std::make_unique<detail::ListNode<T>>(value);
    }
}

template <class T>
void Inspector::operator()(std::string_view name, T& value) {
    if (wants(name)) take(name, makeNode(value));
}

template <class E>
void Inspector::enumeration(std::string_view name, E& value, std::initializer_list<const char*> names) {
    if (wants(name)) take(name, std::make_unique<detail::EnumNode<E>>(value, std::vector<const char*>(names)));
}

}  // namespace cb
