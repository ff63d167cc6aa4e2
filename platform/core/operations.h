// Operations by name: what buttons, lists, sliders, delayed calls and automation
// scripts call on a component.
//
// A component type lists its operations once, in a static table:
//     const OperationTable& operations() const override {
//         static const OperationTable table = OperationTable()
//             .add("Open", &Door::open)
//             .add("Select", &Picker::select);   // void select(int)
//         return table;
//     }
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace cb {

class Component;

// An argument of an operation called by name.
using Value = std::variant<int, float, std::string>;

enum class CallResult { ok, unknownOperation, badArguments };

class OperationTable {
public:
    using Invoke = std::function<bool(Component&, std::span<const Value>)>;
    struct Entry {
        std::string name;
        size_t arity;
        Invoke invoke;  // false when the arguments do not fit
    };

    template <class C>
    OperationTable&& add(std::string name, void (C::*fn)()) && {
        entries_.push_back({std::move(name), 0, [fn](Component& c, std::span<const Value> args) {
                                if (!args.empty()) return false;
                                (static_cast<C&>(c).*fn)();
                                return true;
                            }});
        return std::move(*this);
    }

    template <class C, class A>
    OperationTable&& add(std::string name, void (C::*fn)(A)) && {
        using Arg = std::remove_cvref_t<A>;
        entries_.push_back({std::move(name), 1, [fn](Component& c, std::span<const Value> args) {
                                if (args.size() != 1) return false;
                                Arg a;
                                if (!convert(args[0], a)) return false;
                                (static_cast<C&>(c).*fn)(a);
                                return true;
                            }});
        return std::move(*this);
    }

    const Entry* find(std::string_view name) const {
        for (const Entry& e : entries_)
            if (e.name == name) return &e;
        return nullptr;
    }

private:
    static bool convert(const Value& v, int& out) {
        if (auto* i = std::get_if<int>(&v)) return out = *i, true;
        return false;
    }
    static bool convert(const Value& v, float& out) {
        if (auto* f = std::get_if<float>(&v)) return out = *f, true;
        if (auto* i = std::get_if<int>(&v)) return out = static_cast<float>(*i), true;
        return false;
    }
    static bool convert(const Value& v, bool& out) {
        if (auto* i = std::get_if<int>(&v)) return out = *i != 0, true;
        return false;
    }
    static bool convert(const Value& v, std::string& out) {
        if (auto* s = std::get_if<std::string>(&v)) return out = *s, true;
        return false;
    }

    std::vector<Entry> entries_;
};

}  // namespace cb
