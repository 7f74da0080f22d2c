/*
 * Clones a resource by creating an object of the same class and writing the source's property and
 * metadata values into it. copy() sends each value through copy_value(), which calls copy() again
 * for a nested resource that copies() accepts. The map copies_ lives as long as the duplicator, so
 * several calls on one duplicator share their copies.
 */
#include "engine/resource/resource_duplicator.hpp"

#include "engine/object/class_db.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/variant/array.hpp"
#include "engine/variant/dictionary.hpp"

namespace engine {

// The source itself is copied whatever the mode; copies() is asked only about resources found
// inside values.
Ref<Resource> ResourceDuplicator::copy(const Resource& source) {
    if (auto found = copies_.find(&source); found != copies_.end()) return found->second;
    Variant made = ClassDB::instantiate(source.get_class());
    Ref<Resource> target(cast_to<Resource>(made.get_object()));
    if (!target) {
        push_error("Resource::duplicate: cannot create a " + source.get_class().str());
        return {};
    }
    // Recorded before any value is copied, so a property that leads back to the source finds this
    // copy instead of recursing without end.
    copies_.emplace(&source, target);
    for (const PropertyRecord& property : ClassDB::get_property_list(source.get_class())) {
        // The copy belongs to no file, so it takes no path.
        if (property.getter.empty() || property.setter.empty() ||
            property.info.name == StringName("resource_path"))
            continue;
        target->set(property.info.name, copy_value(source.get(property.info.name)));
    }
    for (const StringName& key : source.get_meta_list()) {
        target->set_meta(key, copy_value(source.get_meta(key)));
    }
    return target;
}

bool ResourceDuplicator::copies(const Resource& resource) const {
    switch (mode_) {
        case Mode::Shallow:
            return false;
        case Mode::Deep:
            return resource.get_path().empty();
        case Mode::LocalToScene:
            return resource.is_local_to_scene();
    }
    return false;
}

Variant ResourceDuplicator::copy_value(const Variant& value) {
    if (mode_ == Mode::Shallow) return value;
    switch (value.get_type()) {
        case Variant::OBJECT: {
            const auto* resource = cast_to<Resource>(value.get_object());
            // A resource that is not copied is not searched either: in LocalToScene mode, a marked
            // resource held by an unmarked one stays shared.
            if (!resource || !copies(*resource)) return value;
            return Variant(copy(*resource));
        }
        case Variant::ARRAY: {
            const Array& source = *value.get_if<Array>();
            Array target = source.duplicate(false);
            for (std::size_t i = 0; i < source.size(); ++i) target.set(i, copy_value(source[i]));
            return Variant(target);
        }
        case Variant::DICTIONARY: {
            Dictionary target;
            // Keys go in unchanged; only the items are copied.
            for (const auto& [key, item] : *value.get_if<Dictionary>()) target.set(key, copy_value(item));
            return Variant(target);
        }
        default:
            return value;
    }
}

}  // namespace engine
