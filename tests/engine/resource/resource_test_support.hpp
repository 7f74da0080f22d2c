#pragma once

// Shared pieces of the resource and scene-file tests: a small resource
// class and a node class registered as extension classes, and a fixture
// that mounts a folder as "res://" (the checked-in fixtures or a scratch
// folder the test writes into) and captures the engine output.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/object/class_db.hpp"
#include "engine/output/output_capture.hpp"
#include "engine/resource/packed_scene.hpp"
#include "engine/resource/resource.hpp"
#include "engine/resource/resource_loader.hpp"
#include "engine/scene/node_2d.hpp"

namespace enginetest {

// A resource with a colour, a nested resource, a list and a free-form value.
class ResTestTint : public engine::Resource {
    VX_CLASS(ResTestTint, engine::Resource)

  public:
    engine::Color get_color() const { return color_; }
    void set_color(engine::Color color) { color_ = color; }
    engine::Ref<ResTestTint> get_child() const { return child_; }
    void set_child(const engine::Ref<ResTestTint>& child) { child_ = child; }
    engine::Array get_items() const { return items_; }
    void set_items(const engine::Array& items) { items_ = items; }
    engine::Variant get_value() const { return value_; }
    void set_value(const engine::Variant& value) { value_ = value; }

    static void _bind_methods(engine::ClassBuilder<ResTestTint>& c);

  private:
    engine::Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Ref<ResTestTint> child_;
    engine::Array items_;
    engine::Variant value_;
};

// A 2D node with an exported caption, a tint, a "pressed" signal and a
// handler that records the tags it was called with.
class ResTestPanel : public engine::Node2D {
    VX_CLASS(ResTestPanel, engine::Node2D)

  public:
    engine::String get_caption() const { return caption_; }
    void set_caption(const engine::String& caption) { caption_ = caption; }
    engine::Ref<ResTestTint> get_tint() const { return tint_; }
    void set_tint(const engine::Ref<ResTestTint>& tint) { tint_ = tint; }
    std::int64_t get_count() const { return count_; }
    void set_count(std::int32_t count) { count_ = count; }
    void on_pressed(std::int64_t tag) { pressed_tags.push_back(tag); }
    void press() { emit_signal("pressed"); }

    std::vector<std::int64_t> pressed_tags;

    static void _bind_methods(engine::ClassBuilder<ResTestPanel>& c);

  private:
    engine::String caption_;
    engine::Ref<ResTestTint> tint_;
    std::int64_t count_ = 0;
};

// A node class registered as abstract: scenes cannot create it.
class ResTestAbstract : public engine::Node2D {
    VX_CLASS(ResTestAbstract, engine::Node2D)
};

void register_resource_test_classes();

// The folder of the checked-in fixtures.
std::filesystem::path resource_fixtures_dir();

// Mounts a folder as "res://" for the test and captures the output. The
// scratch folder is fresh per test; the fixtures folder is mounted with
// mount_fixtures().
class ResourceTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    void mount_fixtures();
    // Writes a file under the scratch folder (mounted unless fixtures are).
    void write(const std::string& name, const std::string& text);

    template <class T = engine::Resource>
    engine::Ref<T> load(const std::string& path, const std::string& hint = "",
                        int mode = 1) {
        return engine::ResourceLoader::load(path, hint, mode).template cast<T>();
    }
    // Loads and instantiates a scene; nullptr (with a test failure) if either fails.
    engine::Node* instantiate(const std::string& path);

    engine::OutputCapture out;
    std::filesystem::path scratch;

  private:
    std::string previous_mount_;
    // Scenes stay loaded (and so cached) for the whole test.
    std::vector<engine::Ref<engine::PackedScene>> scenes_;
    std::vector<engine::Node*> roots_;
};

}  // namespace enginetest
