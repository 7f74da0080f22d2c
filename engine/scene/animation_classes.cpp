// Registers the engine's animation classes with ClassDB: tweens and their
// tweeners, and the animated sprite with its frame sets.
#include "engine/object/class_db.hpp"
#include "engine/resource/sprite_frames.hpp"
#include "engine/scene/animated_sprite_2d.hpp"
#include "engine/scene/tween.hpp"

namespace engine {

namespace {

void register_animation_classes() {
    ClassDB::register_engine_class<Tween>();
    ClassDB::register_abstract_engine_class<Tweener>();
    ClassDB::register_engine_class<PropertyTweener>();
    ClassDB::register_engine_class<CallbackTweener>();
    ClassDB::register_engine_class<IntervalTweener>();
    ClassDB::register_engine_class<SpriteFrames>();
    ClassDB::register_engine_class<AnimatedSprite2D>();
}

const EngineClassRegistrar kRegisterAnimationClasses(&register_animation_classes);

}  // namespace

}  // namespace engine
