#pragma once
// Lets a component declare a table from level number to text as an editor field,
// written in documents as a JSON object keyed by the number in decimal:
// {"10": "kq7zm2", "20": "hv3tyb"}.

#include <charconv>
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Serialization.h"

namespace Engine {

template <>
struct FieldTraits<std::map<int32_t, std::string>> {
    using Table = std::map<int32_t, std::string>;

    static void Read(const Json& j, Table& v, ReadContext& ctx) {
        if (!j.is_object()) ctx.Fail("expected an object of level numbers to texts, got " + Excerpt(j));
        Table read;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            int32_t level = 0;
            auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), level);
            if (key.empty() || ec != std::errc() || end != key.data() + key.size())
                ctx.Fail("expected a whole number as key, got \"" + key + "\"");
            ctx.EnterField("[" + key + "]");
            FieldTraits<std::string>::Read(it.value(), read[level], ctx);
            ctx.LeaveField();
        }
        v = std::move(read);
    }
    static Json Write(const Table& v, WriteContext&) {
        Json o = Json::object();
        for (const auto& [level, text] : v) o[std::to_string(level)] = text;
        return o;
    }
    static void Copy(Table& d, const Table& s, CopyContext&) { d = s; }
};

}  // namespace Engine
