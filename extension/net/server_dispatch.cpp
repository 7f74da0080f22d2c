// VxNetworkSocket: what each message of the zone server does to the world.

#include "extension/net/network_socket.hpp"
#include "extension/world/world.hpp"

namespace vx {

void VxNetworkSocket::dispatch_server_msg(const engine::Handle<VxWorld>& world, ServerMsg&& message) {
    (void)world;
    (void)message;
}

}  // namespace vx
