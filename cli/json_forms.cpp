#include "cli/json_forms.h"

#include "base/text_parsing.h"
#include "compare/difference_text.h"

#include <vector>

namespace zt::cli {
namespace {

/// Builds nested objects and arrays from the document walk: a named section
/// becomes an object, an indexed entry an array element, an unnamed field the
/// element itself.
class JsonBuilder {
public:
    Json root = Json::object();

    void enter(const char* name, int index) {
        Json& top = *m_stack.back();
        Json& container = name[0] ? top[name] : top;
        if (index < 0) {
            m_stack.push_back(&container);
            return;
        }
        if (!container.is_array()) container = Json::array();
        while (container.size() <= static_cast<std::size_t>(index)) container.push_back(nullptr);
        m_stack.push_back(&container[static_cast<std::size_t>(index)]);
    }
    void leave() { m_stack.pop_back(); }
    void field(const char* name, const std::int16_t& v) { set(name, v); }
    void field(const char* name, const std::int32_t& v) { set(name, v); }
    void field(const char* name, const std::uint8_t& v) { set(name, v); }
    template <std::size_t N> void field(const char* name, const FixedText<N>& t) { set(name, bytesAsUtf8(t.text())); }

private:
    std::vector<Json*> m_stack{&root};
    template <class T> void set(const char* name, const T& v) {
        Json& top = *m_stack.back();
        if (name[0]) top[name] = v;
        else top = v;
    }
};

} // namespace

Json documentJson(const RadioDocument& doc, const Band& band) {
    JsonBuilder b;
    visitDocument(doc, b);
    Json& channels = b.root["Channels"];
    for (int g = 0; g < kGroupCount; ++g) {
        Json used = Json::array();
        const int count = std::clamp<int>(doc.GroupChannelCount[g], 0, kChannelsPerGroup);
        for (int s = 1; s <= count; ++s) {
            Json entry = Json::object();
            entry["Slot"] = s;
            entry.update(channels[g][s - 1]);
            used.push_back(std::move(entry));
        }
        channels[g] = std::move(used);
    }
    const auto megahertz = [](Hertz hz) { return static_cast<double>(hz) / kHertzPerMegahertz; };
    b.root["Band"] = {{"Text", band.text}, {"Low", megahertz(band.low)}, {"High", megahertz(band.high)}};
    return b.root;
}

Json differencesJson(const std::vector<Difference>& differences) {
    Json list = Json::array();
    for (const Difference& d : differences) {
        auto value = [&](const std::optional<std::string>& shown) {
            const auto v = plainValue(d, shown);
            return v ? Json(*v) : Json(nullptr);
        };
        Json entry = Json::object();
        entry["section"] = sectionKey(d.section);
        entry["group"] = d.group >= 0 ? Json(std::string(1, static_cast<char>('A' + d.group))) : Json(nullptr);
        entry["channel"] = d.channel > 0 ? Json(d.channel) : Json(nullptr);
        entry["field"] = d.field;
        entry["a"] = value(d.a);
        entry["b"] = value(d.b);
        list.push_back(std::move(entry));
    }
    return Json{{"equal", differences.empty()}, {"differences", std::move(list)}};
}

std::string jsonText(const Json& j) { return j.dump(2, ' ', false, Json::error_handler_t::replace); }

} // namespace zt::cli
