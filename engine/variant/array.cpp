/*
 * Implements the list that copies of an Array share through one Data. The inserting methods check
 * the position where one is given, then ask can_hold, and change the vector only after that;
 * refuse reports a mismatch. Removal by value is built on find and remove_at, while equality and
 * hashing are handed to Variant by wrapping the array. Element references and iterators point
 * straight into the vector, so changing the list through another copy can invalidate them.
 */
#include "engine/variant/array.hpp"

#include <fmt/format.h>

#include "engine/object/class_db.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/variant/variant.hpp"

namespace engine {

// An untyped array leaves type at NIL, the same value an array typed as Variant has, so only the
// typed flag tells them apart.
struct Array::Data {
    std::vector<Variant> items;
    bool typed = false;
    std::uint8_t type = Variant::NIL;
    StringName class_name;
};

namespace {

const Variant& nil_value() {
    // Allocated once and never deleted, so the reference stays usable even while other statics are
    // being destroyed.
    static const Variant* nil = new Variant();
    return *nil;
}

}  // namespace

Array::Array() : data_(std::make_shared<Data>()) {}

Array Array::typed(std::uint8_t type, StringName class_name) {
    Array a;
    a.data_->typed = true;
    a.data_->type = type;
    a.data_->class_name = std::move(class_name);
    return a;
}

std::size_t Array::size() const { return data_->items.size(); }

const Variant& Array::operator[](std::size_t index) const {
    if (index >= data_->items.size()) {
        push_error(fmt::format("Array: index {} is out of range (size {})", index, data_->items.size()));
        return nil_value();
    }
    return data_->items[index];
}

bool Array::can_hold(const Variant& value) const {
    if (!data_->typed) return true;
    if (data_->type == Variant::NIL) return true;  // typed as Variant
    // Nil fits whatever the class, but a value of type OBJECT whose pointer comes back null is
    // refused. An empty class name admits any non-null object.
    if (data_->type == Variant::OBJECT) {
        if (value.is_nil()) return true;
        if (value.get_type() != Variant::OBJECT) return false;
        Object* object = value.get_object();
        if (!object) return false;
        return data_->class_name.empty() || object->is_class(data_->class_name);
    }
    // No conversion is tried: an INT value is refused by a FLOAT array.
    return value.get_type() == data_->type;
}

namespace {

// Always returns false, so an inserting method can report the mismatch and fail in one statement.
// The message names the class when one is set, otherwise the built-in type.
bool refuse(const Array& a, const Variant& value) {
    push_error(fmt::format("Array: a typed array of {} cannot hold a {}",
                           a.get_typed_builtin() == Variant::OBJECT && !a.get_typed_class_name().empty()
                               ? a.get_typed_class_name().str()
                               : Variant::type_name(static_cast<Variant::Type>(a.get_typed_builtin())),
                           value.type_name()));
    return false;
}

}  // namespace

bool Array::set(std::size_t index, const Variant& value) {
    if (index >= data_->items.size()) {
        push_error(fmt::format("Array: index {} is out of range (size {})", index, data_->items.size()));
        return false;
    }
    if (!can_hold(value)) return refuse(*this, value);
    data_->items[index] = value;
    return true;
}

bool Array::push_back(const Variant& value) {
    if (!can_hold(value)) return refuse(*this, value);
    data_->items.push_back(value);
    return true;
}

bool Array::insert(std::size_t index, const Variant& value) {
    // An index equal to the size is allowed and appends: with 3 elements, positions 0 to 3 are
    // accepted.
    if (index > data_->items.size()) {
        push_error(fmt::format("Array: insert position {} is out of range (size {})", index,
                               data_->items.size()));
        return false;
    }
    if (!can_hold(value)) return refuse(*this, value);
    data_->items.insert(data_->items.begin() + static_cast<std::ptrdiff_t>(index), value);
    return true;
}

bool Array::remove_at(std::size_t index) {
    if (index >= data_->items.size()) return false;
    data_->items.erase(data_->items.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool Array::erase(const Variant& value) {
    // The position is settled before anything is removed, so value may itself refer to an element
    // of this list.
    std::int64_t at = find(value);
    if (at < 0) return false;
    return remove_at(static_cast<std::size_t>(at));
}

void Array::clear() { data_->items.clear(); }

// The fill value reaches only new slots. An INT array of 2 elements resized to 4 gains two zeros,
// while resizing it to 1 just drops the last element.
void Array::resize(std::size_t new_size) {
    Variant fill;
    if (data_->typed) {
        switch (data_->type) {
            case Variant::BOOL: fill = false; break;
            case Variant::INT: fill = 0; break;
            case Variant::FLOAT: fill = 0.0; break;
            case Variant::STRING: fill = String(); break;
            default: break;
        }
    }
    data_->items.resize(new_size, fill);
}

bool Array::has(const Variant& value) const { return find(value) >= 0; }

// Scans from the front, so the cost of has and erase grows with the length of the list.
std::int64_t Array::find(const Variant& value) const {
    for (std::size_t i = 0; i < data_->items.size(); ++i) {
        if (data_->items[i] == value) return static_cast<std::int64_t>(i);
    }
    return -1;
}

const Variant& Array::front() const { return (*this)[0]; }
const Variant& Array::back() const {
    // On an empty list, size minus one would wrap to a huge index. Asking for index 0 instead
    // gives the same error and nil as front does.
    return data_->items.empty() ? (*this)[0] : data_->items.back();
}

// The copy takes the type description first, then receives the elements directly, without
// can_hold. When not deep, nested arrays and dictionaries still share their contents with the
// original.
Array Array::duplicate(bool deep) const {
    Array copy;
    copy.data_->typed = data_->typed;
    copy.data_->type = data_->type;
    copy.data_->class_name = data_->class_name;
    copy.data_->items.reserve(data_->items.size());
    for (const Variant& v : data_->items) {
        if (deep && v.get_type() == Variant::ARRAY) {
            copy.data_->items.emplace_back(v.get_if<Array>()->duplicate(true));
        } else if (deep && v.get_type() == Variant::DICTIONARY) {
            copy.data_->items.emplace_back(v.get_if<Dictionary>()->duplicate(true));
        } else {
            copy.data_->items.push_back(v);
        }
    }
    return copy;
}

bool Array::is_typed() const { return data_->typed; }
std::uint8_t Array::get_typed_builtin() const { return data_->type; }
const StringName& Array::get_typed_class_name() const { return data_->class_name; }

bool Array::operator==(const Array& other) const { return Variant(*this) == Variant(other); }

std::size_t Array::hash() const { return Variant(*this).hash(); }

std::vector<Variant>::const_iterator Array::begin() const { return data_->items.cbegin(); }
std::vector<Variant>::const_iterator Array::end() const { return data_->items.cend(); }

}  // namespace engine
