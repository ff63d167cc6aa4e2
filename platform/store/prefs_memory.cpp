#include <map>

#include "platform/store/prefs.h"

namespace cb {

namespace {

class MemoryPrefs final : public PrefsStore {
public:
    bool hasKey(std::string_view key) override { return values_.count(key) != 0; }
    void deleteKey(std::string_view key) override {
        if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    }
    int32_t getInt(std::string_view key) override { return get<int32_t>(key); }
    float getFloat(std::string_view key) override { return get<float>(key); }
    std::string getString(std::string_view key) override { return get<std::string>(key); }
    void setInt(std::string_view key, int32_t value) override { values_.insert_or_assign(std::string(key), value); }
    void setFloat(std::string_view key, float value) override { values_.insert_or_assign(std::string(key), value); }
    void setString(std::string_view key, std::string_view value) override {
        values_.insert_or_assign(std::string(key), std::string(value));
    }
    std::vector<PrefEntry> entries() override {
        std::vector<PrefEntry> out;
        for (auto& [k, v] : values_) out.push_back({k, v});
        return out;
    }

private:
    template <class T>
    T get(std::string_view key) {
        auto it = values_.find(key);
        if (it == values_.end()) return T{};
        const T* v = std::get_if<T>(&it->second);
        return v ? *v : T{};
    }
    std::map<std::string, PrefValue, std::less<>> values_;
};

}  // namespace

std::unique_ptr<PrefsStore> makeMemoryPrefs() { return std::make_unique<MemoryPrefs>(); }

}  // namespace cb
