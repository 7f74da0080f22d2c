#pragma once

// The tree every screen test starts from: the game project mounted, a
// "World" autoload and a "Host" autoload that the screen builds its nodes
// under, after one frame so both are ready.

#include "engine/scene/node.hpp"
#include "extension/world/world.hpp"
#include "support/world/world_fixture.hpp"

namespace uitest {

template <class HostT = engine::Node>
class ScreenTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        mount_game();
        world = add_autoload<vx::VxWorld>("World");
        host = add_autoload<HostT>("Host");
        frame();
    }

    vx::VxWorld* world = nullptr;
    HostT* host = nullptr;
};

}  // namespace uitest
