#include "extension/entities/projectile_scene.hpp"

#include <fmt/format.h>

namespace vx {

engine::String projectile_scene_path(std::string_view folder, const engine::String& id) {
    return fmt::format("res://scenes/{}/{}.tscn", folder, id);
}

}  // namespace vx
