/*
 * Hands the extension's node and UI classes to the engine's ClassDB, one templated call per class,
 * in a single function that the extension entry runs once. Each call takes a type declared in one
 * of the headers above, so a new class needs both its include and a line in the list. The function
 * keeps no state and returns nothing. The panels defined here as engine classes carry a static
 * _bind_methods, which lists the method, property and signal names the engine side may use.
 */
#include "extension/register_types.hpp"

#include "engine/object/class_db.hpp"
#include "extension/debug/probe.hpp"
#include "extension/e2e/e2e_scenario.hpp"
#include "extension/entities/cargo_drop.hpp"
#include "extension/entities/debris.hpp"
#include "extension/entities/flare_effect.hpp"
#include "extension/entities/gun_projectile.hpp"
#include "extension/entities/hardshield_fx.hpp"
#include "extension/entities/meteor.hpp"
#include "extension/entities/mine_effect.hpp"
#include "extension/entities/missile_projectile.hpp"
#include "extension/entities/ship_visual.hpp"
#include "extension/entities/special_effect.hpp"
#include "extension/entities/squad_base.hpp"
#include "extension/entities/station_visual.hpp"
#include "extension/entities/target_reticule.hpp"
#include "extension/entities/turret.hpp"
#include "extension/entities/zone_object.hpp"
#include "extension/net/auth_bridge.hpp"
#include "extension/net/clock_sync.hpp"
#include "extension/net/game_bridge.hpp"
#include "extension/net/network_socket.hpp"
#include "extension/ui/chat_log.hpp"
#include "extension/ui/current_info.hpp"
#include "extension/ui/debug_menu.hpp"
#include "extension/ui/info_bar.hpp"
#include "extension/ui/main_menu.hpp"
#include "extension/ui/map_canvas.hpp"
#include "extension/ui/menu_button.hpp"
#include "extension/ui/message_panel.hpp"
#include "extension/ui/mockup/cargo_panel.hpp"
#include "extension/ui/mockup/inventory_slot.hpp"
#include "extension/ui/mockup/trade_coordinator.hpp"
#include "extension/ui/mockup/vendor_panel.hpp"
#include "extension/ui/online_players.hpp"
#include "extension/ui/radar.hpp"
#include "extension/ui/sector_map.hpp"
#include "extension/ui/server_message.hpp"
#include "extension/ui/ship_selector.hpp"
#include "extension/ui/status_bar.hpp"
#include "extension/ui/target_info.hpp"
#include "extension/ui/team_selector.hpp"
#include "extension/ui/ui_controller/menu_signal_handler.hpp"
#include "extension/ui/ui_controller/ui_controller.hpp"
#include "extension/ui/zone_selection.hpp"
#include "extension/world/world.hpp"

namespace vx {

void register_extension_classes() {
    engine::ClassDB::register_class<VxProbe>();
    engine::ClassDB::register_class<VxAuthBridge>();
    // VxChatLog looks this class up by type under the root, as "GameBridge", to send global, team,
    // squad and private chat. A node there of another class makes the lookup give nullptr, and the
    // line is then dropped without a message.
    engine::ClassDB::register_class<VxGameBridge>();
    engine::ClassDB::register_class<VxClockSync>();
    engine::ClassDB::register_class<VxNetworkSocket>();
    // VxChatLog asks the "World" node of this type for the player id behind a whisper's name.
    // Without that node the id stays at -1, and the whisper is answered as if nobody by that name
    // were online.
    engine::ClassDB::register_class<VxWorld>();
    engine::ClassDB::register_class<VxMineEffect>();
    engine::ClassDB::register_class<VxSpecialEffect>();
    engine::ClassDB::register_class<VxFlareEffect>();
    engine::ClassDB::register_class<VxGunProjectile>();
    engine::ClassDB::register_class<VxMissileProjectile>();
    engine::ClassDB::register_class<VxMeteor>();
    engine::ClassDB::register_class<VxZoneObject>();
    engine::ClassDB::register_class<VxCargoDrop>();
    engine::ClassDB::register_class<VxSquadBase>();
    engine::ClassDB::register_class<VxDebris>();
    engine::ClassDB::register_class<VxTargetReticule>();
    engine::ClassDB::register_class<VxTurret>();
    engine::ClassDB::register_class<VxStationVisual>();
    engine::ClassDB::register_class<VxHardshieldFx>();
    engine::ClassDB::register_class<VxShipVisual>();
    engine::ClassDB::register_class<VxZoneSelection>();
    engine::ClassDB::register_class<VxMenuButton>();
    engine::ClassDB::register_class<VxMainMenu>();
    engine::ClassDB::register_class<VxShipSelector>();
    engine::ClassDB::register_class<VxTeamSelector>();
    // Its base is the engine's CanvasLayer, while VxChatLog and VxCurrentInfo derive from
    // PanelContainer. None of these three has another extension class as its base, so their place
    // in the list does not depend on one another.
    engine::ClassDB::register_class<VxDebugMenu>();
    engine::ClassDB::register_class<VxInventorySlot>();
    engine::ClassDB::register_class<VxCargoPanel>();
    engine::ClassDB::register_class<VxVendorPanel>();
    engine::ClassDB::register_class<VxTradeCoordinator>();
    engine::ClassDB::register_class<VxStatusBar>();
    engine::ClassDB::register_class<VxInfoBar>();
    engine::ClassDB::register_class<VxTargetInfo>();
    engine::ClassDB::register_class<VxOnlinePlayers>();
    engine::ClassDB::register_class<VxMessagePanel>();
    engine::ClassDB::register_class<VxServerMessage>();
    engine::ClassDB::register_class<VxRadar>();
    engine::ClassDB::register_class<VxCurrentInfo>();
    engine::ClassDB::register_class<MapCanvas>();
    engine::ClassDB::register_class<VxSectorMap>();
    // Its text_submitted and editing_toggled handlers are connected by name, so they work through
    // the names bound in VxChatLog::_bind_methods.
    engine::ClassDB::register_class<VxChatLog>();
    engine::ClassDB::register_class<VxE2EScenario>();
    engine::ClassDB::register_class<MenuSignalHandler>();
    engine::ClassDB::register_class<VxUiController>();
}

}  // namespace vx
