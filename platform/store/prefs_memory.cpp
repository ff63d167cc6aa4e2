/*
 * Keeps preferences in a sorted map that lives and dies with the object: commit applies a batch of
 * writes, and the typed getters all read through one lookup.
 */
#include <map>

#include "platform/store/prefs.h"

namespace cb {

namespace {

class MemoryPrefs final : public PrefsStore {
public:
    bool hasKey(std::string_view key) override { return values_.count(key) != 0; }
    int32_t getInt(std::string_view key) override { return get<int32_t>(key); }
    float getFloat(std::string_view key) override { return get<float>(key); }
    std::string getString(std::string_view key) override { return get<std::string>(key); }
    std::vector<PrefEntry> entries() override {
        std::vector<PrefEntry> out;
        for (auto& [k, v] : values_) out.push_back({k, v});
        return out;
    }

protected:
    std::string commit(const std::vector<PrefWrite>& changes) override {
        // Applied in order, so the later of two writes to one key wins; a write without a value
        // removes the key if it is there.
        for (const PrefWrite& c : changes) {
            if (c.value)
                values_.insert_or_assign(c.key, *c.value);
            else if (auto it = values_.find(c.key); it != values_.end())
                values_.erase(it);
        }
        return {};
    }

private:
    template <class T>
    T get(std::string_view key) {
        auto it = values_.find(key);
        if (it == values_.end()) return T{};
        // get_if gives null when the stored type differs: an int read as a float yields 0, not a
        // conversion.
        const T* v = std::get_if<T>(&it->second);
        return v ? *v : T{};
    }
    std::map<std::string, PrefValue, std::less<>> values_;
};

}  // namespace

std::unique_ptr<PrefsStore> makeMemoryPrefs() { return std::make_unique<MemoryPrefs>(); }

}  // namespace cb
