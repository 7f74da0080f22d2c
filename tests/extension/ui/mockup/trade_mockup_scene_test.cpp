// The game project's trade mock-up scene driven as a player would, through
// the engine's input and drag manager, and what it looks like.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/gui/button.hpp"
#include "engine/gui/label.hpp"
#include "engine/image/image.hpp"
#include "engine/resource/packed_scene.hpp"
#include "engine/resource/resource_loader.hpp"
#include "engine/scene/window.hpp"
#include "engine/variant/dictionary.hpp"
#include "extension/ui/mockup/cargo_panel.hpp"
#include "extension/ui/mockup/inventory_slot.hpp"
#include "extension/ui/mockup/trade_coordinator.hpp"
#include "extension/ui/mockup/vendor_panel.hpp"
#include "mockup_test.hpp"
#include "tests/support/render/golden.hpp"

namespace vx::mockuptest {
namespace {

// A rectangle of a picture, for goldens of one part of the screen.
engine::Ref<engine::Image> crop(const engine::Image& image, int x, int y, int width, int height) {
    // Copies the rectangle row by row at four bytes per pixel. The source must be RGBA8 and the
    // rectangle must lie inside it, since neither is checked here.
    const auto& source = image.get_data();
    engine::PackedByteArray pixels(static_cast<std::size_t>(width) * height * 4);
    for (int row = 0; row < height; ++row) {
        // Skips the full rows above, then the pixels to the left. In a picture 1280 wide, the crop
        // at (10, 2) starts at byte (2 * 1280 + 10) * 4 = 10280. The cast makes the sum run in the
        // wider type.
        const auto from = source.begin() + ((static_cast<std::ptrdiff_t>(y) + row) * image.get_width() + x) * 4;
        std::copy(from, from + width * 4, pixels.begin() + static_cast<std::ptrdiff_t>(row) * width * 4);
    }
    return engine::Image::create_from_data(width, height, false, engine::Image::FORMAT_RGBA8, pixels);
}

// Loads the real scene for each test and finds its parts by node path, so that input can be aimed
// at what is on screen. The paths below follow the node names the panels use; renaming a node
// there means changing them here.
class TradeMockupSceneTest : public MockupTest {
  protected:
    void SetUp() override {
        MockupTest::SetUp();
        scene = add_mockup_scene();
        // A fatal failure in SetUp also keeps the test body from running, so the tests can use
        // these pointers unchecked.
        ASSERT_NE(scene, nullptr);
        vendor = scene->get_node_as<VxVendorPanel>("%VendorPanel");
        cargo = scene->get_node_as<VxCargoPanel>("%CargoPanel");
        ASSERT_NE(vendor, nullptr);
        ASSERT_NE(cargo, nullptr);
    }
    // The index is both the cell's number and the record's: cell(7) is the node Slot7 and shows
    // cargo->slots()[7].
    VxInventorySlot* cell(int index) const {
        return cargo->get_node_as<VxInventorySlot>("RootVBox/Scroll/GridMargin/Grid/Slot" +
                                                   std::to_string(index));
    }
    engine::Button* buy(int row) const {
        return vendor->get_node_as<engine::Button>("RootVBox/Scroll/ItemList/Row" +
                                                   std::to_string(row) + "/HBox/Buy");
    }
    // The row as a whole, used as a place to drop on, where buy() gives the button inside it.
    engine::Control* row(int index) const {
        return vendor->get_node_as<engine::Control>("RootVBox/Scroll/ItemList/Row" +
                                                    std::to_string(index));
    }
    std::string credits_text() const {
        return vendor->get_node_as<engine::Label>("RootVBox/TitleMargin/TitleHBox/Credits")->get_text();
    }
    // The first number counts occupied records, not units: one fuel and two ore read "SHIP CARGO
    // 2 / 20".
    std::string cargo_title() const {
        return cargo->get_node_as<engine::Label>("RootVBox/TitleMargin/Title")->get_text();
    }

    engine::Control* scene = nullptr;
    VxVendorPanel* vendor = nullptr;
    VxCargoPanel* cargo = nullptr;
};

TEST_F(TradeMockupSceneTest, SceneJoinsTheTwoPanelsUnderTheCoordinator) {
    // The coordinator is the root of the scene itself, and the two panels are found below it by
    // their unique names.
    EXPECT_NE(engine::cast_to<VxTradeCoordinator>(scene), nullptr);
    EXPECT_EQ(credits_text(), "10,000 cr");
    EXPECT_EQ(cargo_title(), "SHIP CARGO  0 / 20");
    // Side by side, neither covering the other.
    EXPECT_LE(vendor->get_global_rect().position.x + vendor->get_size().x,
              cargo->get_global_rect().position.x);
    EXPECT_THAT(out->errors(), ::testing::IsEmpty());
    EXPECT_THAT(out->warnings(), ::testing::IsEmpty());
}

TEST_F(TradeMockupSceneTest, BuyFillsAnEmptyGridAndIsRefundedByAFullOne) {
    input->click(center_of(*buy(0)));
    EXPECT_EQ(credits_text(), "9,900 cr");
    EXPECT_EQ(cell(0)->get_item_id(), "fuel");
    EXPECT_EQ(cargo_title(), "SHIP CARGO  1 / 20");
    input->click(center_of(*buy(0)));
    EXPECT_EQ(cell(0)->get_quantity(), 2);
    EXPECT_EQ(credits_text(), "9,800 cr");

    // Nineteen different ids take a record each, which with the fuel in record 0 fills all 20.
    // Equal ids would have stacked and left room.
    for (int i = 1; i < VxCargoPanel::kSlotCount; ++i) cargo->add_item("crate" + std::to_string(i));
    // The item of row 3 is not in the hold, so it would need a record of its own.
    input->click(center_of(*buy(3)));
    EXPECT_EQ(vendor->get_credits(), 9800) << "refunded: no room for a new stack";
    EXPECT_EQ(credits_text(), "9,800 cr");
    EXPECT_EQ(cargo_title(), "SHIP CARGO  20 / 20");
    EXPECT_THAT(out->errors(), ::testing::IsEmpty());
}

TEST_F(TradeMockupSceneTest, DraggingCargoOntoTheStoreSellsOneUnit) {
    cargo->add_item("ore");
    cargo->add_item("ore");
    cargo->add_item("ore");
    // Over a row, the store itself takes the drop.
    input->drag(center_of(*cell(0)), center_of(*row(1)));
    EXPECT_EQ(credits_text(), "10,035 cr");
    // The cell and the record behind it are both checked, because the sale changes the record and
    // the cell has to be refreshed from it.
    EXPECT_EQ(cell(0)->get_quantity(), 2);
    EXPECT_EQ(cargo->slots()[0].quantity, 2);
    EXPECT_TRUE(root()->gui_is_drag_successful());
    // Over the title as well; the last unit empties the cell.
    input->drag(center_of(*cell(0)), center_of(*vendor->get_node_as<engine::Control>(
                                          "RootVBox/TitleMargin/TitleHBox/Title")));
    // Three drags at 35 each end at 10000 + 105 = 10105, and the third one frees the cell.
    input->drag(center_of(*cell(0)), center_of(*row(6)));
    EXPECT_EQ(credits_text(), "10,105 cr");
    EXPECT_EQ(cell(0)->get_item_id(), "");
    EXPECT_EQ(cargo_title(), "SHIP CARGO  0 / 20");
    EXPECT_THAT(out->errors(), ::testing::IsEmpty());
}

TEST_F(TradeMockupSceneTest, DraggingCargoOntoCargoSwapsTheStacks) {
    cargo->add_item("fuel");
    cargo->add_item("ore");
    cargo->add_item("ore");
    // Dropping on a free cell swaps the stack with an empty one, which amounts to a move: cell 0
    // ends up empty.
    input->drag(center_of(*cell(0)), center_of(*cell(7)));
    EXPECT_EQ(cell(0)->get_item_id(), "");
    EXPECT_EQ(cell(7)->get_item_id(), "fuel");
    // Now both cells are taken, so fuel and the two ore change places with their quantities
    // intact.
    input->drag(center_of(*cell(1)), center_of(*cell(7)));
    EXPECT_EQ(cell(1)->get_item_id(), "fuel");
    EXPECT_EQ(cell(7)->get_item_id(), "ore");
    EXPECT_EQ(cell(7)->get_quantity(), 2);
    // Back onto its own cell, and out onto empty screen, nothing moves.
    input->drag(center_of(*cell(7)), center_of(*cell(7)) + engine::Vector2(3.0f, 20.0f));
    input->drag(center_of(*cell(7)), {1200.0f, 700.0f});
    EXPECT_EQ(cell(7)->get_item_id(), "ore");
    EXPECT_EQ(credits_text(), "10,000 cr");
    EXPECT_EQ(cargo_title(), "SHIP CARGO  2 / 20");
}

TEST_F(TradeMockupSceneTest, RightClickSellsOneUnit) {
    cargo->add_item("shield");
    cargo->add_item("shield");
    // Shields sell for 175 each: 10175 after the first click and 10350 after the second. The third
    // lands on the emptied cell and must not pay again.
    input->click(center_of(*cell(0)), engine::MOUSE_BUTTON_RIGHT);
    EXPECT_EQ(credits_text(), "10,175 cr");
    EXPECT_EQ(cell(0)->get_quantity(), 1);
    input->click(center_of(*cell(0)), engine::MOUSE_BUTTON_RIGHT);
    input->click(center_of(*cell(0)), engine::MOUSE_BUTTON_RIGHT);
    EXPECT_EQ(credits_text(), "10,350 cr") << "an empty cell sells nothing";
    EXPECT_EQ(cell(0)->get_item_id(), "");
    EXPECT_THAT(out->errors(), ::testing::IsEmpty());
}

TEST_F(TradeMockupSceneTest, StoreItemsDraggedOntoCargoBuyNothing) {
    cargo->add_item("ore");
    // The data is made by hand to stand for a store item. The drag is started from cell 0 merely
    // to have a control to start it from; the "source" entry marks it as coming from the store.
    engine::Dictionary from_store;
    from_store.set("source", "vendor");
    from_store.set("item_id", "fuel");
    from_store.set("quantity", 1);
    SignalLog drops(*cell(3), "vendor_drop_received");
    // The pointer is placed first, so that the release after force_drag drops the data on cell 3.
    input->hover(center_of(*cell(3)));
    cell(0)->force_drag(from_store, nullptr);
    input->release();
    ASSERT_EQ(drops.count(), 1u) << "the cell still takes the drop";
    // The signal carries the item and the number of the receiving cell, not the cell where the
    // drag began.
    EXPECT_EQ(drops.calls()[0], (std::vector<engine::Variant>{"fuel", 3}));
    EXPECT_EQ(credits_text(), "10,000 cr");
    EXPECT_EQ(cell(3)->get_item_id(), "");
    // The ore in cell 0 must survive, although the drag was started there.
    EXPECT_EQ(cell(0)->get_item_id(), "ore");
    EXPECT_EQ(cargo_title(), "SHIP CARGO  1 / 20");
    EXPECT_THAT(out->errors(), ::testing::IsEmpty());
}

TEST_F(TradeMockupSceneTest, LooksAsBuiltWithCargoAndADragInProgress) {
    // Repeated items stack, so the seven calls fill four cells: two fuel in 0, three ore in 1, a
    // medkit in 2 and a capacitor in 3.
    for (const char* item : {"fuel", "fuel", "ore", "ore", "ore", "medkit", "capacitor"}) {
        cargo->add_item(item);
    }
    // Swaps the medkit with the free cell 6, which leaves a gap at 2 and puts something in a later
    // cell of the grid.
    cargo->_on_slot_drop(2, 6);
    // The pointer rests on a filled cell, so its look under the mouse is part of the picture.
    input->hover(center_of(*cell(1)));
    frame();
    const auto still = vxtest::render_frame(*tree);
    ASSERT_TRUE(still);
    // The pictures are taken relative to the store's corner, wherever the
    // scene places the panels in the window.
    const engine::Vector2 corner = vendor->get_global_position();
    // The origin lies 24 pixels left of and above the store's corner, so its border is in view.
    // With the corner at (40, 40), x0 and y0 are 16; the first picture starts at (16, 24) and the
    // second at (336, 24), right beside it.
    const int x0 = static_cast<int>(corner.x) - 24;
    const int y0 = static_cast<int>(corner.y) - 24;
    EXPECT_TRUE(vxtest::matches_golden(*crop(*still, x0, y0 + 8, 320, 180),
                                       "tests/extension/ui/mockup/golden/store_rows.png"));
    EXPECT_TRUE(vxtest::matches_golden(*crop(*still, x0 + 320, y0 + 8, 320, 180),
                                       "tests/extension/ui/mockup/golden/cargo_grid.png"));
    // The rows below the store's height stay inside its scroll area.
    EXPECT_TRUE(vxtest::matches_golden(*crop(*still, x0, y0 + 300, 320, 180),
                                       "tests/extension/ui/mockup/golden/store_bottom.png"));

    // A stack picked up and carried over the store.
    const engine::Vector2 from = center_of(*cell(0));
    input->press(from);
    // A short move first, about 22 pixels, gets the drag under way close to the cell before the
    // pointer travels to the store.
    input->move(from + engine::Vector2(-20.0f, 10.0f));
    input->move(center_of(*row(2)));
    // Fatal, since without a drag in progress the picture below would show the wrong state.
    ASSERT_TRUE(root()->gui_is_dragging());
    frame();
    const auto dragging = vxtest::render_frame(*tree);
    ASSERT_TRUE(dragging);
    EXPECT_TRUE(vxtest::matches_golden(*crop(*dragging, x0 + 160, y0 + 60, 320, 180),
                                       "tests/extension/ui/mockup/golden/drag_over_store.png"));
    // The release waits until the picture is taken, because it ends the drag. One of the two fuel
    // is then sold for 50.
    input->release();
    EXPECT_EQ(credits_text(), "10,050 cr");
}

using TradeMockupAssetsTest = MockupTest;

TEST_F(TradeMockupAssetsTest, MissingArtIconsAndFontsLeaveAWorkingMockup) {
    // Loaded before the empty folder is mounted, because the scene file itself could not be found
    // afterwards.
    const auto packed = engine::ResourceLoader::load("res://scenes/ui/mockup/trade_mockup.tscn")
                            .cast<engine::PackedScene>();
    ASSERT_TRUE(packed);
    // The scene is read; everything it loads from here on is missing.
    mount_empty_project();
    // Clears what came before, so that the checks at the end speak for instancing and using the
    // mock-up without its art.
    out->clear();
    auto* mockup = engine::cast_to<engine::Control>(packed->instantiate());
    ASSERT_NE(mockup, nullptr);
    root()->add_child(mockup);
    frame();
    auto* vendor = mockup->get_node_as<VxVendorPanel>("%VendorPanel");
    auto* cargo = mockup->get_node_as<VxCargoPanel>("%CargoPanel");
    ASSERT_NE(vendor, nullptr);
    ASSERT_NE(cargo, nullptr);
    auto* cell = cargo->get_node_as<VxInventorySlot>("RootVBox/Scroll/GridMargin/Grid/Slot0");
    input->click(center_of(*vendor->get_node_as<engine::Button>("RootVBox/Scroll/ItemList/Row4/HBox/Buy")));
    EXPECT_EQ(cell->get_item_id(), "circuit");
    // The item is stored although it has no picture; trading must not depend on the icon.
    EXPECT_FALSE(cell->get_texture());
    input->click(center_of(*cell), engine::MOUSE_BUTTON_RIGHT);
    // A circuit costs 300 and sells for 150, so the balance goes 10000, 9700, 9850.
    EXPECT_EQ(vendor->get_credits(), 10000 - 300 + 150);
    frame();
    // Drawing has to work without the art too, and the checks after it cover messages printed
    // while drawing.
    EXPECT_TRUE(vxtest::render_frame(*tree));
    EXPECT_THAT(out->errors(), ::testing::IsEmpty());
    EXPECT_THAT(out->warnings(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace vx::mockuptest
