#include "core/json/ordered_json_parser.h"

#include "core/json/kept_number.h"

#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zanthe::json {

namespace {

// SAX handler that collects each object's members in a plain vector and turns
// them into the ordered object when the object ends.
class OrderedTreeBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    Json takeRoot() { return std::move(root_); }

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool value) { return put(Json(value)); }
    bool number_integer(number_integer_t value) { return put(Json(value)); }
    bool number_unsigned(number_unsigned_t value) { return put(Json(value)); }
    bool number_float(number_float_t value, const string_t& text) {
        return put(holdsExactly(value, text) ? Json(value) : keptNumber(text));
    }
    bool string(string_t& value) { return put(Json(std::move(value))); }
    bool binary(binary_t& value) { return put(Json::binary(std::move(value))); }

    bool start_object(std::size_t) {
        refuseDeeperNesting();
        frames_.emplace_back();
        frames_.back().isObject = true;
        return true;
    }
    bool key(string_t& name) {
        frames_.back().pendingKey = std::move(name);
        return true;
    }
    bool end_object() {
        Frame frame = std::move(frames_.back());
        frames_.pop_back();
        return put(makeObject(std::move(frame.members)));
    }
    bool start_array(std::size_t) {
        refuseDeeperNesting();
        frames_.emplace_back();
        frames_.back().array = Json::array();
        return true;
    }
    bool end_array() {
        Json array = std::move(frames_.back().array);
        frames_.pop_back();
        return put(std::move(array));
    }

    // The concrete exception type (parse_error, out_of_range) is kept, as the
    // library's own DOM parser does.
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        throw error;
    }

private:
    struct Frame {
        bool isObject = false;
        std::string pendingKey;
        std::vector<std::pair<std::string, Json>> members;
        Json array;
    };

    void refuseDeeperNesting() const {
        if (frames_.size() >= static_cast<std::size_t>(kMaxNestingDepth)) {
            throw DocumentRefused(QStringLiteral("JSON 嵌套超过 %1 层，未读取。").arg(kMaxNestingDepth));
        }
    }

    bool put(Json value) {
        if (frames_.empty()) {
            root_ = std::move(value);
        } else if (Frame& frame = frames_.back(); frame.isObject) {
            frame.members.emplace_back(std::move(frame.pendingKey), std::move(value));
        } else {
            frame.array.push_back(std::move(value));
        }
        return true;
    }

    static Json makeObject(std::vector<std::pair<std::string, Json>> members) {
        Json object(Json::value_t::object);
        auto& map = object.get_ref<Json::object_t&>();
        auto& entries = static_cast<Json::object_t::Container&>(map);
        entries.reserve(members.size());  // no regrowth: the views below stay valid
        constexpr std::size_t kLinearLimit = 16;
        std::unordered_map<std::string_view, std::size_t> index;
        const bool indexed = members.size() > kLinearLimit;
        for (auto& [key, value] : members) {
            std::size_t position = entries.size();
            if (indexed) {
                if (auto found = index.find(key); found != index.end()) {
                    position = found->second;
                }
            } else {
                for (std::size_t i = 0; i < entries.size(); ++i) {
                    if (entries[i].first == key) {
                        position = i;
                        break;
                    }
                }
            }
            if (position < entries.size()) {
                entries[position].second = std::move(value);  // a repeated key: first place, last value
                continue;
            }
            entries.emplace_back(std::move(key), std::move(value));
            if (indexed) {
                index.emplace(entries.back().first, position);
            }
        }
        return object;
    }

    std::vector<Frame> frames_;
    Json root_;
};

} // namespace

Json parseOrderedJson(const QByteArray& text) {
    try {
        OrderedTreeBuilder builder;
        Json::sax_parse(text.constData(), text.constData() + text.size(), &builder);
        return builder.takeRoot();
    } catch (const Json::out_of_range& error) {
        // A number beyond a double's range stops the decoder: read it as text.
        constexpr int kNumberOverflow = 406;
        const std::optional<std::string> kept =
            error.id == kNumberOverflow ? keepOverflowingNumbers({text.constData(), static_cast<std::size_t>(text.size())})
                                        : std::nullopt;
        if (!kept) {
            throw;
        }
        OrderedTreeBuilder builder;
        Json::sax_parse(kept->data(), kept->data() + kept->size(), &builder);
        return builder.takeRoot();
    }
}

} // namespace zanthe::json
