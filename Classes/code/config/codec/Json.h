#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A small JSON value for the table tools: one record per line, arrays of
// field values or objects keyed by field name. Numbers are integers or reals.
namespace Config {
namespace Codec {

struct JsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Json {
public:
    enum Kind { Null, Number, String, Array, Object };

    Json() = default;
    static Json number(double v, bool integral);
    static Json integer(int64_t v);
    static Json text(std::string s);
    static Json array();
    static Json object();

    Kind kind() const { return m_kind; }
    bool isIntegral() const { return m_integral; }
    int64_t asInt() const { return m_int; }
    double asReal() const { return m_integral ? double(m_int) : m_real; }
    const std::string& asText() const { return m_text; }

    const std::vector<Json>& items() const { return m_items; }
    void push(Json v) { m_items.push_back(std::move(v)); }
    // Object members keep their order of insertion.
    const std::vector<std::pair<std::string, Json>>& members() const { return m_members; }
    void set(std::string key, Json v) { m_members.emplace_back(std::move(key), std::move(v)); }
    const Json* find(const std::string& key) const;

    std::string dump() const;
    static Json parse(const std::string& text);

private:
    void dumpTo(std::string& out) const;

    Kind m_kind = Null;
    bool m_integral = true;
    int64_t m_int = 0;
    double m_real = 0;
    std::string m_text;
    std::vector<Json> m_items;
    std::vector<std::pair<std::string, Json>> m_members;
};

} // namespace Codec
} // namespace Config
