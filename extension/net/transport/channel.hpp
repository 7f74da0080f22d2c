#pragma once

#include <memory>
#include <string_view>
#include <utility>

#include "extension/net/transport/channel_state.hpp"
#include "extension/net/transport/receiver.hpp"
#include "extension/net/transport/sender.hpp"

namespace vx {

// The error text of a send on a channel whose receiver is gone.
inline constexpr std::string_view kChannelClosedText = "channel closed";

// A new unbounded channel: its first sender and its receiver.
template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
    auto state = std::make_shared<detail::ChannelState<T>>();
    return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace vx
