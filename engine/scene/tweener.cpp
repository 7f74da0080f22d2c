/*
 * Rewinds and ends a piece of a tween, whose owner is looked up by id.
 */
#include "engine/scene/tweener.hpp"

#include "engine/object/class_builder.hpp"
#include "engine/scene/tween.hpp"

namespace engine {

void Tweener::start() {
    elapsed_ = 0.0;
    finished_ = false;
}

void Tweener::finish() {
    // Set before the signal, so that a handler already sees the piece as finished.
    finished_ = true;
    emit_signal("finished");
}

Tween* Tweener::get_tween() const {
    return cast_to<Tween>(ObjectDB::get_instance(tween_));
}

void Tweener::_bind_methods(ClassBuilder<Tweener>& c) {
    c.doc("One piece of a Tween's sequence.");
    c.signal("finished");
}

}  // namespace engine
