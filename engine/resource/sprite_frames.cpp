/*
 * Holds a list of named animations and edits or queries it by name. Changes look their animation
 * up with find_for_change, which reports a missing name, while queries use find and fall back to
 * defaults; frame_at adds the index check for calls that address an existing frame. A setter
 * checks its input first, then writes, then emits "changed", so listeners see the finished state
 * and a refused call emits nothing. get_animations and set_animations convert the whole list to
 * and from dictionaries, and _bind_methods registers both as one property.
 */
#include "engine/resource/sprite_frames.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/object/class_builder.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/variant/dictionary.hpp"

namespace engine {

namespace {

// Built on first use, so it does not depend on the order in which static objects of other
// translation units are initialised.
const StringName& default_animation() {
    static const StringName name("default");
    return name;
}

// NaN fails the comparison and positive infinity fails isfinite. Zero is a valid duration.
bool valid_duration(double duration) { return duration >= 0.0 && std::isfinite(duration); }

// A dictionary entry by its text key, written as a String or a StringName.
std::optional<Variant> entry(const Dictionary& d, const char* key) {
    // The plain text key is tried first, so it wins if a dictionary holds both spellings.
    if (d.has(Variant(key))) return d.get(Variant(key));
    if (d.has(Variant(StringName(key)))) return d.get(Variant(StringName(key)));
    return std::nullopt;
}

// Integers are widened, so a speed written as 5 reads the same as 5.0. Nothing is parsed from
// text: a value of another type gives nullopt, which the callers turn into an error.
std::optional<double> as_number(const Variant& v) {
    if (const double* d = v.get_if<double>()) return *d;
    if (const std::int64_t* i = v.get_if<std::int64_t>()) return static_cast<double>(*i);
    return std::nullopt;
}

}  // namespace

// The list is filled directly rather than through add_animation, so construction emits no signal.
SpriteFrames::SpriteFrames() {
    animations_.push_back(Animation{default_animation(), kDefaultSpeed, true, {}});
}

// A linear search; names are kept unique, so the first match is the only one. The pointer refers
// into animations_ and must not be kept across a call that adds or removes animations.
SpriteFrames::Animation* SpriteFrames::find(const StringName& anim) {
    auto it = std::find_if(animations_.begin(), animations_.end(),
                           [&](const Animation& a) { return a.name == anim; });
    return it == animations_.end() ? nullptr : &*it;
}

// Casting const away only lets both overloads share one search, which modifies nothing.
const SpriteFrames::Animation* SpriteFrames::find(const StringName& anim) const {
    return const_cast<SpriteFrames*>(this)->find(anim);
}

// The method name goes into the message so the user can tell which call failed. On nullptr the
// error is already reported, and the caller just returns.
SpriteFrames::Animation* SpriteFrames::find_for_change(const StringName& anim, const char* method) {
    Animation* a = find(anim);
    if (!a) push_error(fmt::format("SpriteFrames::{}: the animation '{}' does not exist", method, anim.str()));
    return a;
}

// A missing animation gives nullptr without a message, but a bad index is reported. Changing
// methods therefore call find_for_change first, or a missing name would go unreported.
const SpriteFrames::Frame* SpriteFrames::frame_at(const StringName& anim, std::int64_t idx,
                                                  const char* method) const {
    const Animation* a = find(anim);
    if (!a) return nullptr;
    // With 3 frames, 0 to 2 pass while -1 and 3 are refused. An animation without frames refuses
    // every index. The sign is tested before the cast to an unsigned type.
    if (idx < 0 || static_cast<std::size_t>(idx) >= a->frames.size()) {
        push_error(fmt::format("SpriteFrames::{}: frame {} is out of range; '{}' has {} frames",
                               method, idx, anim.str(), a->frames.size()));
        return nullptr;
    }
    return &a->frames[static_cast<std::size_t>(idx)];
}

void SpriteFrames::add_animation(const StringName& anim) {
    if (anim.empty()) {
        push_error("SpriteFrames::add_animation: an animation needs a name");
        return;
    }
    // Names must stay unique, because a lookup stops at the first match and a second animation of
    // the same name could not be reached.
    if (find(anim)) {
        push_error(fmt::format("SpriteFrames::add_animation: the animation '{}' already exists",
                               anim.str()));
        return;
    }
    animations_.push_back(Animation{anim, kDefaultSpeed, true, {}});
    emit_signal("changed");
}

bool SpriteFrames::has_animation(const StringName& anim) const {
    return find(anim) != nullptr;
}

// The "default" animation gets no special treatment, so the list can end up empty. The lookup
// comes first so that a missing name is an error and emits no signal.
void SpriteFrames::remove_animation(const StringName& anim) {
    if (!find_for_change(anim, "remove_animation")) return;
    std::erase_if(animations_, [&](const Animation& a) { return a.name == anim; });
    emit_signal("changed");
}

void SpriteFrames::rename_animation(const StringName& anim, const StringName& new_name) {
    Animation* a = find_for_change(anim, "rename_animation");
    if (!a) return;
    // Renaming an animation to its own name is accepted; without the new_name != anim test, find
    // would report the animation as a clash with itself.
    if (new_name.empty() || (new_name != anim && find(new_name))) {
        push_error(fmt::format("SpriteFrames::rename_animation: '{}' cannot be renamed to '{}'",
                               anim.str(), new_name.str()));
        return;
    }
    // The entry is changed in place, so it keeps its position, frames, speed and loop flag.
    a->name = new_name;
    emit_signal("changed");
}

PackedStringArray SpriteFrames::get_animation_names() const {
    PackedStringArray names;
    for (const Animation& a : animations_) names.push_back(a.name.str());
    return names;
}

void SpriteFrames::set_animation_speed(const StringName& anim, double fps) {
    // The negated comparison refuses NaN along with negative numbers, since NaN compares false
    // with everything; isfinite then refuses infinity. A speed of 0 is accepted. This runs before
    // the name lookup, so a bad speed is reported even when the animation is missing too.
    if (!(fps >= 0.0) || !std::isfinite(fps)) {
        push_error(fmt::format("SpriteFrames::set_animation_speed: the speed must be a finite number "
                               "of frames per second of 0 or more, got {}",
                               fps));
        return;
    }
    Animation* a = find_for_change(anim, "set_animation_speed");
    if (!a) return;
    a->speed = fps;
    emit_signal("changed");
}

double SpriteFrames::get_animation_speed(const StringName& anim) const {
    const Animation* a = find(anim);
    return a ? a->speed : kDefaultSpeed;
}

void SpriteFrames::set_animation_loop(const StringName& anim, bool loop) {
    Animation* a = find_for_change(anim, "set_animation_loop");
    if (!a) return;
    a->loop = loop;
    emit_signal("changed");
}

bool SpriteFrames::get_animation_loop(const StringName& anim) const {
    const Animation* a = find(anim);
    return a ? a->loop : true;
}

// The texture is not checked, so a null reference makes a frame without a picture that still has a
// duration.
void SpriteFrames::add_frame(const StringName& anim, const Ref<Texture2D>& texture, double duration,
                             std::int64_t at_position) {
    if (!valid_duration(duration)) {
        push_error(fmt::format("SpriteFrames::add_frame: the duration must be finite and 0 or more, "
                               "got {}",
                               duration));
        return;
    }
    Animation* a = find_for_change(anim, "add_frame");
    if (!a) return;
    auto at = a->frames.end();
    // With 3 frames, position 1 inserts before the second frame, while -1, 3 and 7 leave the
    // iterator at the end and append. Too large a position is not an error here, unlike an index
    // given to set_frame.
    if (at_position >= 0 && static_cast<std::size_t>(at_position) < a->frames.size())
        at = a->frames.begin() + at_position;
    // Frames from the insertion point on move up by one index.
    a->frames.insert(at, Frame{texture, duration});
    emit_signal("changed");
}

void SpriteFrames::set_frame(const StringName& anim, std::int64_t idx, const Ref<Texture2D>& texture,
                             double duration) {
    if (!valid_duration(duration)) {
        push_error(fmt::format("SpriteFrames::set_frame: the duration must be finite and 0 or more, "
                               "got {}",
                               duration));
        return;
    }
    // This lookup is for its error message only, because frame_at stays silent about a missing
    // animation.
    if (!find_for_change(anim, "set_frame")) return;
    // Dropping const is valid here: the method itself is not const, so the frame lies in a vector
    // it may modify.
    auto* frame = const_cast<Frame*>(frame_at(anim, idx, "set_frame"));
    if (!frame) return;
    *frame = Frame{texture, duration};
    emit_signal("changed");
}

void SpriteFrames::remove_frame(const StringName& anim, std::int64_t idx) {
    // The left side reports a missing animation and the right side a bad index; the short circuit
    // keeps a failed call to one message.
    if (!find_for_change(anim, "remove_frame") || !frame_at(anim, idx, "remove_frame")) return;
    // Cannot be null, since the check above found the same name and nothing has changed the list
    // since.
    Animation* a = find(anim);
    // Later frames move down by one: of frames 0, 1 and 2, removing 1 turns the old frame 2 into
    // frame 1.
    a->frames.erase(a->frames.begin() + idx);
    emit_signal("changed");
}

std::int64_t SpriteFrames::get_frame_count(const StringName& anim) const {
    const Animation* a = find(anim);
    return a ? static_cast<std::int64_t>(a->frames.size()) : 0;
}

// A null result can mean a missing animation, a bad index or a frame stored without a texture.
Ref<Texture2D> SpriteFrames::get_frame_texture(const StringName& anim, std::int64_t idx) const {
    const Frame* frame = frame_at(anim, idx, "get_frame_texture");
    return frame ? frame->texture : Ref<Texture2D>();
}

// The fallback of 1.0 equals the default duration of a frame. It is returned silently for a
// missing animation and after an error for a bad index.
double SpriteFrames::get_frame_duration(const StringName& anim, std::int64_t idx) const {
    const Frame* frame = frame_at(anim, idx, "get_frame_duration");
    return frame ? frame->duration : 1.0;
}

// Only the frames go; the animation stays in the list with its name, speed and loop flag.
void SpriteFrames::clear(const StringName& anim) {
    Animation* a = find_for_change(anim, "clear");
    if (!a) return;
    a->frames.clear();
    emit_signal("changed");
}

// Returns to the state the constructor sets up, so "default" exists again even if it had been
// removed or renamed.
void SpriteFrames::clear_all() {
    animations_.clear();
    animations_.push_back(Animation{default_animation(), kDefaultSpeed, true, {}});
    emit_signal("changed");
}

// Writes out every field, defaults included, under the keys set_animations reads. List order is
// kept for both animations and frames.
Array SpriteFrames::get_animations() const {
    Array list;
    for (const Animation& a : animations_) {
        Dictionary d;
        d.set(Variant("name"), Variant(a.name));
        d.set(Variant("speed"), Variant(a.speed));
        d.set(Variant("loop"), Variant(a.loop));
        Array frames;
        for (const Frame& f : a.frames) {
            Dictionary fd;
            fd.set(Variant("texture"), Variant(f.texture));
            fd.set(Variant("duration"), Variant(f.duration));
            frames.push_back(Variant(fd));
        }
        d.set(Variant("frames"), Variant(frames));
        list.push_back(Variant(d));
    }
    return list;
}

// Parses into a local list and swaps it in at the end. An empty array is valid and leaves no
// animations at all, not even "default".
void SpriteFrames::set_animations(const Array& list) {
    // Everything is checked before anything changes.
    std::vector<Animation> parsed;
    // Returns void, so a failed check can report and leave set_animations in one return statement.
    // The index is the position in the given array, counted from 0.
    const auto refuse = [](std::size_t index, const std::string& why) {
        push_error(fmt::format("SpriteFrames: animation {} of 'animations': {}; nothing is changed",
                               index, why));
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Dictionary* d = list[i].get_if<Dictionary>();
        if (!d) return refuse(i, std::string("expected a dictionary, got ") + list[i].type_name());
        // Starts from the member defaults, so an entry with just a name becomes a looping
        // animation at 5 frames per second without frames.
        Animation a;
        const std::optional<Variant> name = entry(*d, "name");
        if (!name) return refuse(i, "no \"name\"");
        if (const StringName* n = name->get_if<StringName>()) {
            a.name = *n;
        } else if (const String* s = name->get_if<String>()) {
            a.name = StringName(*s);
        } else {
            return refuse(i, std::string("\"name\" must be a text, got ") + name->type_name());
        }
        if (a.name.empty()) return refuse(i, "the name is empty");
        // Compared with earlier entries of this array only; names in the current list do not
        // matter, as that list is about to be replaced.
        if (std::any_of(parsed.begin(), parsed.end(), [&](const Animation& p) { return p.name == a.name; }))
            return refuse(i, "the name '" + a.name.str() + "' is used twice");
        if (const std::optional<Variant> speed = entry(*d, "speed")) {
            const std::optional<double> fps = as_number(*speed);
            if (!fps || !(*fps >= 0.0) || !std::isfinite(*fps))
                return refuse(i, "\"speed\" must be a finite number of 0 or more");
            a.speed = *fps;
        }
        if (const std::optional<Variant> loop = entry(*d, "loop")) {
            const bool* b = loop->get_if<bool>();
            if (!b) return refuse(i, std::string("\"loop\" must be a bool, got ") + loop->type_name());
            a.loop = *b;
        }
        if (const std::optional<Variant> frames = entry(*d, "frames")) {
            const Array* fa = frames->get_if<Array>();
            if (!fa) return refuse(i, std::string("\"frames\" must be an array, got ") + frames->type_name());
            for (std::size_t j = 0; j < fa->size(); ++j) {
                const Dictionary* fd = (*fa)[j].get_if<Dictionary>();
                if (!fd) return refuse(i, fmt::format("frame {} is not a dictionary", j));
                Frame f;
                // A missing or nil texture leaves the frame without one. Another value that yields
                // no Texture2D is refused below, so a wrong type is not mistaken for an empty
                // frame.
                if (const std::optional<Variant> texture = entry(*fd, "texture"); texture && !texture->is_nil()) {
                    f.texture = Ref<Texture2D>(cast_to<Texture2D>(texture->get_object()));
                    if (f.texture.is_null())
                        return refuse(i, fmt::format("the texture of frame {} is not a Texture2D", j));
                }
                if (const std::optional<Variant> duration = entry(*fd, "duration")) {
                    const std::optional<double> value = as_number(*duration);
                    if (!value || !valid_duration(*value))
                        return refuse(i, fmt::format("the duration of frame {} must be a finite number "
                                                     "of 0 or more", j));
                    f.duration = *value;
                }
                a.frames.push_back(std::move(f));
            }
        }
        parsed.push_back(std::move(a));
    }
    // The first write to the object, reached after the last check. One signal covers the whole
    // replacement.
    animations_ = std::move(parsed);
    emit_signal("changed");
}

void SpriteFrames::_bind_methods(ClassBuilder<SpriteFrames>& c) {
    c.doc("Named animations of textures for an AnimatedSprite2D.");
    c.method("add_animation", &SpriteFrames::add_animation, {"anim"});
    c.method("has_animation", &SpriteFrames::has_animation, {"anim"});
    c.method("remove_animation", &SpriteFrames::remove_animation, {"anim"});
    c.method("rename_animation", &SpriteFrames::rename_animation, {"anim", "newname"});
    c.method("get_animation_names", &SpriteFrames::get_animation_names);
    c.method("set_animation_speed", &SpriteFrames::set_animation_speed, {"anim", "fps"});
    c.method("get_animation_speed", &SpriteFrames::get_animation_speed, {"anim"});
    c.method("set_animation_loop", &SpriteFrames::set_animation_loop, {"anim", "loop"});
    c.method("get_animation_loop", &SpriteFrames::get_animation_loop, {"anim"});
    // Default arguments are not part of a member function pointer, so they are listed again for
    // bound calls. They fill the last parameters, here duration and at_position, and must be kept
    // equal to those in the header.
    c.method("add_frame", &SpriteFrames::add_frame, {"anim", "texture", "duration", "at_position"})
        .defaults({1.0, -1});
    c.method("set_frame", &SpriteFrames::set_frame, {"anim", "idx", "texture", "duration"})
        .defaults({1.0});
    c.method("remove_frame", &SpriteFrames::remove_frame, {"anim", "idx"});
    c.method("get_frame_count", &SpriteFrames::get_frame_count, {"anim"});
    c.method("get_frame_texture", &SpriteFrames::get_frame_texture, {"anim", "idx"});
    c.method("get_frame_duration", &SpriteFrames::get_frame_duration, {"anim", "idx"});
    c.method("clear", &SpriteFrames::clear, {"anim"});
    c.method("clear_all", &SpriteFrames::clear_all);
    c.method("get_animations", &SpriteFrames::get_animations);
    c.method("set_animations", &SpriteFrames::set_animations, {"animations"});
    // Refers to the accessors by their bound names, so renaming either binding means changing this
    // line too.
    c.property("animations", "get_animations", "set_animations");
    c.signal("changed");
}

}  // namespace engine
