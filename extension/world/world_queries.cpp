// VxWorld: the questions the rest of the client asks about the zone and the
// local ship. Every query has a fixed answer for what does not exist.

#include "extension/world/world.hpp"

namespace vx {

engine::Node2D* VxWorld::local_ship_visual() const {
    if (!local_player.local_id) return nullptr;
    return ship_nodes.find(static_cast<std::int64_t>(*local_player.local_id));
}

}  // namespace vx
