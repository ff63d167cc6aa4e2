// Game input as the game logic sees it, whatever device produced it: keys that
// went down this frame (a held key goes down once) and named axes ("Horizontal", -1 full left to
// 1 full right). The window, the on-screen controls and automation scripts all
// feed the same state.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace cb {

enum class Key {
    Escape, Return, Space, Tab, Backspace,
    Up, Down, Left, Right,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

std::optional<Key> keyFromName(std::string_view name);

class Input {
public:
    // The key goes down at the start of the next frame (and is held until released).
    void queueKeyDown(Key key);
    void queueKeyUp(Key key);
    bool keyDown(Key key) const { return down_.count(key) != 0; }

    float axis(std::string_view name) const;
    void setAxis(std::string_view name, float value);  // clamped to [-1, 1]; NaN is ignored

    // Start of a frame: queued key events take effect.
    void beginFrame();

private:
    std::set<Key> down_, held_, queuedDown_, queuedUp_;
    std::map<std::string, float, std::less<>> axes_;
};

}  // namespace cb
