/*
 * Turns field values into text and back, and resolves member names on live objects for scripts and
 * the inspector. The parseValue overloads report success through their result and write the output
 * only when the whole text fits. objectMember is the entry point for names: it returns a node that
 * reads or writes one property, and an object node's own member calls lead back to it. A path such
 * as parent.position is therefore walked one node at a time.
 */
#include "platform/core/fields.h"

#include <charconv>
#include <cstdlib>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/number_text.h"
#include "platform/physics/physics.h"

namespace cb {

std::string printValue(float v) { return numberText(v); }
std::string printValue(int v) { return numberText(int32_t(v)); }
std::string printValue(bool v) { return v ? "true" : "false"; }
// Inner quotes are not escaped. Reading back strips just the outermost pair, so a"b prints as
// "a"b" and returns as a"b.
std::string printValue(const std::string& v) { return "\"" + v + "\""; }
std::string printValue(Vec3 v) {
    return "(" + numberText(v.x) + ", " + numberText(v.y) + ", " + numberText(v.z) + ")";
}
// Prints the four raw components, whereas assigning a rotation field takes three Euler angles.
std::string printValue(Quat q) {
    return "(" + numberText(q.x) + ", " + numberText(q.y) + ", " + numberText(q.z) + ", " + numberText(q.w) + ")";
}
std::string printValue(Color c) {
    return "(" + numberText(c.r) + ", " + numberText(c.g) + ", " + numberText(c.b) + ", " + numberText(c.a) + ")";
}

namespace {

// Strips spaces and tabs only, and returns a view into the caller's text, which must outlive it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// "(a, b, c)" or "a b c" -> numbers.
bool parseNumbers(std::string_view text, float* out, size_t n) {
    // A copy, because strtof needs terminated text and the commas are overwritten below. "(1, 2,
    // 3)" becomes "1  2  3", and strtof skips the spaces itself.
    std::string s(trim(text));
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') s = s.substr(1, s.size() - 2);
    for (char& ch : s)
        if (ch == ',') ch = ' ';
    const char* p = s.c_str();
    for (size_t i = 0; i < n; ++i) {
        char* end = nullptr;
        out[i] = std::strtof(p, &end);
        // No progress means too few numbers or a word in their place. Earlier elements of out are
        // already written by then, so callers pass a scratch array.
        if (end == p) return false;
        p = end;
    }
    while (*p == ' ') ++p;
    // Anything left over fails the parse: "1 2 3 4" is not accepted as a Vec3.
    return *p == '\0';
}

}  // namespace

bool parseValue(std::string_view text, float& out) {
    text = trim(text);
    std::string s(text);
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    // The empty check is needed because strtof stops at once on empty text, where *end is already
    // the terminator.
    if (s.empty() || *end != '\0') return false;
    out = v;
    return true;
}

bool parseValue(std::string_view text, int& out) {
    text = trim(text);
    int v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Overflow sets ec, and a leftover tail such as the ".5" of "12.5" leaves ptr short of the
    // end; both are refused. from_chars takes no leading plus sign either.
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) return false;
    out = v;
    return true;
}

bool parseValue(std::string_view text, bool& out) {
    text = trim(text);
    if (text == "true") return out = true, true;
    // The comma expression stores the value and then returns true: the result says that the text
    // was understood, not what it said.
    if (text == "false") return out = false, true;
    return false;
}

bool parseValue(std::string_view text, std::string& out) {
    text = trim(text);
    // Quotes are optional, but they preserve spaces at the edges, since trimming happens before
    // they are removed. The length check keeps a lone quote from counting as both ends.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    out = std::string(text);
    return true;
}

bool parseValue(std::string_view text, Vec3& out) {
    float v[3];
    if (!parseNumbers(text, v, 3)) return false;
    out = {v[0], v[1], v[2]};
    return true;
}

bool parseValue(std::string_view text, Color& out) {
    // All four channels are required; alpha has no default.
    float v[4];
    if (!parseNumbers(text, v, 4)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

std::string objectDisplayName(const Object* object) {
    if (!object) return "null";
    return object->displayName();
}

namespace {

// A reference held by the node itself (members reached through an object).
class ObjectNode final : public Node {
public:
    explicit ObjectNode(Object& o) : id_(o.id()) {}
    std::optional<std::string> print() const override { return objectDisplayName(Object::find(id_)); }
    NodePtr member(std::string_view name) override {
        // Looked up again on each use, so a node that outlives its object yields no members
        // instead of reaching freed memory.
        Object* o = Object::find(id_);
        return o ? objectMember(*o, name) : nullptr;
    }
    Object* target() const override { return Object::find(id_); }

private:
    ObjectId id_;
};

// Reads and writes the object's own switch, which can be on while an inactive parent keeps it
// inactive in the hierarchy. It holds a plain reference, so it must not be kept beyond the
// object's life.
class ActiveNode final : public Node {
public:
    explicit ActiveNode(GameObject& g) : g_(g) {}
    std::optional<std::string> print() const override { return printValue(g_.activeSelf()); }
    bool assign(std::string_view text) override {
        bool v;
        if (!parseValue(text, v)) return false;
        g_.setActive(v);
        return true;
    }

private:
    GameObject& g_;
};

class EnabledNode final : public Node {
public:
    explicit EnabledNode(Component& c) : c_(c) {}
    std::optional<std::string> print() const override { return printValue(c_.enabled()); }
    bool assign(std::string_view text) override {
        bool v;
        if (!parseValue(text, v)) return false;
        // Goes through the setter rather than the flag, leaving any lifecycle work to the
        // component.
        c_.setEnabled(v);
        return true;
    }

private:
    Component& c_;
};

enum class Pose { position, rotation, localPosition, localRotation, localScale };

// Handles all five poses as three numbers, rotations as Euler angles, so printed text has the form
// that assign accepts. Values are read from the object at each print.
class PoseNode final : public Node {
public:
    PoseNode(GameObject& g, Pose p) : g_(g), p_(p) {}
    std::optional<std::string> print() const override {
        switch (p_) {
            case Pose::position: return printValue(g_.position());
            case Pose::rotation: return printValue(g_.eulerAngles());
            case Pose::localPosition: return printValue(g_.localPosition());
            case Pose::localRotation: return printValue(g_.localEulerAngles());
            case Pose::localScale: return printValue(g_.localScale());
        }
        return std::nullopt;
    }
    bool assign(std::string_view text) override {
        Vec3 v;
        if (!parseValue(text, v)) return false;
        // A place beyond the world's edge is refused here, as the physics would.
        if ((p_ == Pose::position || p_ == Pose::localPosition) && !insideWorld(v)) return false;
        switch (p_) {
            case Pose::position: g_.setPosition(v); break;
            case Pose::rotation: g_.setEulerAngles(v); break;
            case Pose::localPosition: g_.setLocalPosition(v); break;
            case Pose::localRotation: g_.setLocalEulerAngles(v); break;
            case Pose::localScale: g_.setLocalScale(v); break;
        }
        return true;
    }

private:
    GameObject& g_;
    Pose p_;
};

// Holds text made when the node was created, so later changes do not show. Assigning fails through
// the base class default.
class ReadOnlyNode final : public Node {
public:
    explicit ReadOnlyNode(std::string text) : text_(std::move(text)) {}
    std::optional<std::string> print() const override { return text_; }

private:
    std::string text_;
};

}  // namespace

NodePtr objectNode(Object& object) { return std::make_unique<ObjectNode>(object); }

NodePtr objectMember(Object& object, std::string_view name) {
    auto* component = dynamic_cast<Component*>(&object);
    // A component answers for the object it sits on, so position or active work the same from
    // either.
    GameObject* g = component ? &component->gameObject() : dynamic_cast<GameObject*>(&object);
    // These names win over a component's own fields: a field called position cannot be reached by
    // that name here.
    if (g) {
        if (name == "active" || name == "activeSelf") return std::make_unique<ActiveNode>(*g);
        if (name == "activeInHierarchy") return std::make_unique<ReadOnlyNode>(printValue(g->activeInHierarchy()));
        if (name == "position") return std::make_unique<PoseNode>(*g, Pose::position);
        if (name == "rotation" || name == "eulerAngles") return std::make_unique<PoseNode>(*g, Pose::rotation);
        if (name == "localPosition") return std::make_unique<PoseNode>(*g, Pose::localPosition);
        if (name == "localRotation" || name == "localEulerAngles")
            return std::make_unique<PoseNode>(*g, Pose::localRotation);
        if (name == "localScale") return std::make_unique<PoseNode>(*g, Pose::localScale);
        if (name == "gameObject") return std::make_unique<ObjectNode>(*g);
        if (name == "childCount") return std::make_unique<ReadOnlyNode>(printValue(int(g->childCount())));
        // For a root object the name falls through to the lookups below, and gives null if they
        // find nothing.
        if (name == "parent" && g->parent()) return std::make_unique<ObjectNode>(*g->parent());
    }
    if (component && name == "enabled") return std::make_unique<EnabledNode>(*component);
    // inspect offers the fields in turn, and the finder keeps the first whose name matches.
    FieldFinder finder(name);
    object.inspect(finder);
    if (NodePtr field = finder.result()) return field;
    // An object also answers by the type name of one of its components.
    if (g)
        if (Component* c = g->componentByType(name)) return std::make_unique<ObjectNode>(*c);
    return nullptr;
}

}  // namespace cb
