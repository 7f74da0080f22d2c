// Registers the audio classes with ClassDB when it is first used, and the
// .wav/.ogg reader with the resource loader.
#include <memory>

#include "engine/audio/audio_stream.hpp"
#include "engine/audio/audio_stream_loader.hpp"
#include "engine/audio/audio_stream_ogg_vorbis.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/audio/audio_stream_wav.hpp"
#include "engine/object/class_db.hpp"
#include "engine/resource/resource_loader.hpp"

namespace engine {

namespace {

template <class T>
void register_once() {
    if (!ClassDB::class_exists(T::get_class_static())) ClassDB::register_engine_class<T>();
}

void register_audio_classes() {
    register_once<AudioStream>();
    register_once<AudioStreamWAV>();
    register_once<AudioStreamOggVorbis>();
    register_once<AudioStreamPlayer>();
    ResourceLoader::add_format_loader(std::make_shared<AudioStreamLoader>());
}

const EngineClassRegistrar kRegisterAudioClasses(&register_audio_classes);

}  // namespace

}  // namespace engine
