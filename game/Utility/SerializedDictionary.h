#pragma once
// A keyed map that documents hold as a list of {"Key": ..., "Value": ...}
// elements, the way a designer enters a table; after every load (and copy) the
// list is indexed by key. The list stays the stored form, so a write through the
// index lands in the list too. Designers can enter a key twice: the first entry
// wins, each later one is reported and kept in the list, out of reach by key.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Serialization.h"
#include "engine/log/Log.h"

namespace Vorel::Utility {

/// One entry of a SerializedDictionary as documents store it.
template <class T, class U>
struct DictionaryElement {
    T Key{};
    U Value{};

    DictionaryElement() = default;
    DictionaryElement(T key, U value) : Key(std::move(key)), Value(std::move(value)) {}

    static void Fields(Engine::FieldListOf<DictionaryElement>& f) {
        f.Add("Key", &DictionaryElement::Key);
        f.Add("Value", &DictionaryElement::Value);
    }
};

/// A key as it reads in messages: an enumeration value by its name (RED), numbers and texts as they are.
template <class T>
std::string KeyText(const T& key) {
    if constexpr (Engine::NamedEnum<T>)
        return std::string(Engine::EnumToString(key));
    else if constexpr (std::is_enum_v<T>)
        return std::to_string(static_cast<std::underlying_type_t<T>>(key));
    else if constexpr (std::is_arithmetic_v<T>)
        return std::to_string(key);
    else
        return std::string(key);
}

template <class T, class U>
class SerializedDictionary {
public:
    using Element = DictionaryElement<T, U>;

    SerializedDictionary() = default;
    /// The entries as a document would list them; indexed at once, duplicates reported.
    explicit SerializedDictionary(std::vector<Element> elements) : _elements(std::move(elements)) {
        OnAfterDeserialize();
    }

    /// The value under `key`; throws std::out_of_range naming the key if it was never entered.
    const U& operator[](const T& key) const { return _elements[IndexOf(key)].Value; }
    /// The value under `key`, writable in place (the stored list changes too); never adds a key.
    U& operator[](const T& key) { return _elements[IndexOf(key)].Value; }

    /// The indexed keys, in the order of the list.
    std::vector<T> Keys() const {
        std::vector<T> keys;
        for (size_t i = 0; i < _elements.size(); ++i)
            if (IsIndexed(i)) keys.push_back(_elements[i].Key);
        return keys;
    }
    bool ContainsKey(const T& key) const { return _dict.contains(key); }
    /// Appends a new entry; a key already present throws std::invalid_argument and appends nothing.
    void Add(const T& key, U value) {
        if (_dict.contains(key))
            throw std::invalid_argument("An item with the same key has already been added. Key: " + KeyText(key));
        _dict.emplace(key, _elements.size());
        _elements.emplace_back(key, std::move(value));
    }
    /// Drops the indexed entry of `key` from the list and the index; false if there is none.
    bool Remove(const T& key) {
        auto it = _dict.find(key);
        if (it == _dict.end()) return false;
        const size_t removed = it->second;
        _dict.erase(it);
        _elements.erase(_elements.begin() + static_cast<std::ptrdiff_t>(removed));
        for (auto& [k, index] : _dict)
            if (index > removed) --index;
        return true;
    }
    /// The number of keys (duplicates in the list do not count).
    size_t Count() const { return _dict.size(); }
    /// Empties the list and the index.
    void Clear() {
        _elements.clear();
        _dict.clear();
    }

    /// The stored list, duplicates included, in the order entered.
    const std::vector<Element>& Elements() const { return _elements; }

    /// Rebuilds the index from the list: the first entry of a key wins, and each later
    /// one is logged as an error.
    void OnAfterDeserialize() {
        _dict.clear();
        for (size_t i = 0; i < _elements.size(); ++i)
            if (!_dict.emplace(_elements[i].Key, i).second)
                Engine::Log::Error("An entry with the " + KeyText(_elements[i].Key) + " key exist!");
    }

private:
    friend struct Engine::FieldTraits<SerializedDictionary>;

    size_t IndexOf(const T& key) const {
        auto it = _dict.find(key);
        if (it == _dict.end())
            throw std::out_of_range("The given key '" + KeyText(key) + "' was not present in the dictionary.");
        return it->second;
    }
    bool IsIndexed(size_t i) const {
        auto it = _dict.find(_elements[i].Key);
        return it != _dict.end() && it->second == i;
    }

    std::vector<Element> _elements;
    std::unordered_map<T, size_t> _dict;  ///< key -> position in _elements
};

}  // namespace Vorel::Utility

/// A dictionary field reads and writes as its list of elements; a load or a copy
/// (which re-targets references in the values) rebuilds the index.
template <class T, class U>
struct Engine::FieldTraits<Vorel::Utility::SerializedDictionary<T, U>> {
    using D = Vorel::Utility::SerializedDictionary<T, U>;
    using List = std::vector<typename D::Element>;

    static void Read(const Json& j, D& v, ReadContext& ctx) {
        // Read in place: references in the values resolve later, into these very elements.
        FieldTraits<List>::Read(j, v._elements, ctx);
        v.OnAfterDeserialize();
    }
    static Json Write(const D& v, WriteContext& ctx) { return FieldTraits<List>::Write(v._elements, ctx); }
    static void Copy(D& d, const D& s, CopyContext& ctx) {
        FieldTraits<List>::Copy(d._elements, s._elements, ctx);
        d.OnAfterDeserialize();
    }
};
