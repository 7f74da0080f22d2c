#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <asio/awaitable.hpp>

#include "extension/net/transport/channel.hpp"
#include "extension/net/transport/frame_buffer.hpp"
#include "extension/net/transport/socket_status.hpp"
#include "extension/net/transport/trust_anchors.hpp"
#include "extension/net/transport/wire_stats.hpp"

namespace vx {

// The account connection task: TCP to `addr`, TLS with `host` as the server
// name when `use_tls` is set, the version exchange, then the frame loop. It
// reports only on the status channel: AuthFailed (and nothing after it) when
// a step before the frame loop fails, else AuthConnected and, once the loop
// has ended, AuthDisconnected. Spawn it detached on an AsyncRuntime; it owns
// everything it is given until it ends.
asio::awaitable<void> run_auth_connection(std::string addr, std::string host, bool use_tls,
                                          Sender<SocketStatus> status, Receiver<FrameBuffer> outbound,
                                          Sender<FrameBuffer> inbound, std::shared_ptr<WireStats> stats);

// The same with the trust anchors to verify the server against; a null
// pointer stands for the built-in roots. Only the test support library can
// make other anchors than those. Every event the task sends carries
// `generation`.
asio::awaitable<void> run_auth_connection(std::string addr, std::string host, bool use_tls,
                                          Sender<SocketStatus> status, Receiver<FrameBuffer> outbound,
                                          Sender<FrameBuffer> inbound, std::shared_ptr<WireStats> stats,
                                          std::shared_ptr<const TrustAnchors> trust,
                                          std::uint64_t generation = 0);

// The zone connection task: the same steps without TLS, reporting
// GameFailed, GameConnected and GameDisconnected, each with `generation`.
asio::awaitable<void> run_game_connection(std::string addr, Sender<SocketStatus> status,
                                          Receiver<FrameBuffer> outbound, Sender<FrameBuffer> inbound,
                                          std::shared_ptr<WireStats> stats, std::uint64_t generation = 0);

}  // namespace vx
