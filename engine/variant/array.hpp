#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/variant/string_name.hpp"

namespace engine {

class Variant;

// The engine's list of Variants, with reference semantics: copies of an
// Array share one list, so a callee that appends to it changes the caller's
// list too (duplicate() gives an independent copy). An Array may be typed:
// it then holds only values of one engine type (and, for objects, of one
// class or its subclasses), and an insertion of anything else is refused
// with an error and changes nothing.
class Array {
public:
    Array();
    // A typed array; `type` is a Variant::Type, `class_name` the object class
    // for typed arrays of objects.
    static Array typed(std::uint8_t type, StringName class_name = {});

    std::size_t size() const;
    bool is_empty() const { return size() == 0; }
    // Element access; an index out of range is reported and reads as nil.
    const Variant& operator[](std::size_t index) const;
    const Variant& get(std::size_t index) const { return (*this)[index]; }
    // Replaces one element; false (with an error) out of range or when a
    // typed array refuses the value.
    bool set(std::size_t index, const Variant& value);
    bool push_back(const Variant& value);
    bool append(const Variant& value) { return push_back(value); }
    bool insert(std::size_t index, const Variant& value);
    // Removes the element at index; false when out of range.
    bool remove_at(std::size_t index);
    // Removes the first element equal to value; false when there is none.
    bool erase(const Variant& value);
    void clear();
    // Grows with nils (or the typed array's default value) or truncates.
    void resize(std::size_t new_size);
    bool has(const Variant& value) const;
    // Index of the first equal element, or -1.
    std::int64_t find(const Variant& value) const;
    const Variant& front() const;
    const Variant& back() const;

    // A new, independent array with the same elements; `deep` also copies
    // nested arrays and dictionaries.
    Array duplicate(bool deep = false) const;

    bool is_typed() const;
    std::uint8_t get_typed_builtin() const;
    const StringName& get_typed_class_name() const;
    // Whether a value may be stored in this array (always true when untyped).
    bool can_hold(const Variant& value) const;

    // Whether both refer to the same list.
    bool is_same(const Array& other) const { return data_ == other.data_; }
    // Same length and equal elements.
    bool operator==(const Array& other) const;
    bool operator!=(const Array& other) const { return !(*this == other); }
    std::size_t hash() const;

    std::vector<Variant>::const_iterator begin() const;
    std::vector<Variant>::const_iterator end() const;

    struct Data;

private:
    std::shared_ptr<Data> data_;
};

}  // namespace engine
