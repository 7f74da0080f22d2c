// The station store: its rows, credits texts and wrapping, purchases and
// drop-sales.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/gui/button.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/panel_container.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/gui/v_box_container.hpp"
#include "engine/theme/style_box_flat.hpp"
#include "engine/variant/array.hpp"
#include "engine/variant/dictionary.hpp"
#include "extension/ui/mockup/mock_item_def.hpp"
#include "extension/ui/mockup/vendor_panel.hpp"
#include "mockup_test.hpp"

namespace vx::mockuptest {
namespace {

// The two ends of the 64-bit range, shared by the credits text cases and the wrapping cases.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Builds drag data whose source is "cargo". A nil argument leaves its key out altogether, so
// passing {} for the slot tests a missing slot_index and not one holding nil. Tests that need
// another source overwrite the key afterwards.
engine::Dictionary cargo_drop(engine::Variant item, engine::Variant slot, engine::Variant quantity) {
    engine::Dictionary data;
    data.set("source", "cargo");
    if (!slot.is_nil()) data.set("slot_index", slot);
    if (!item.is_nil()) data.set("item_id", item);
    if (!quantity.is_nil()) data.set("quantity", quantity);
    return data;
}

// Holds the helpers that find the panel's parts by node path, so renaming a node in the panel
// breaks the lookups here. Each test adds its own panel through add_vendor, except where the panel
// must be set up before it enters the tree.
class VendorPanelTest : public MockupTest {
  protected:
    // Adds the panel to the tree and runs one frame, so the rows and the credits label can be read
    // as soon as this returns.
    VxVendorPanel* add_vendor() {
        auto* vendor = add<VxVendorPanel>("VendorPanel");
        frame();
        return vendor;
    }
    // Reads what the player sees and not the stored number, so a credits change that fails to
    // refresh the label is caught.
    static std::string credits_text(VxVendorPanel& vendor) {
        return vendor.get_node_as<engine::Label>("RootVBox/TitleMargin/TitleHBox/Credits")->get_text();
    }
    // Rows are named by their position, counted from 0, and the same number is the catalogue index
    // that _on_buy_pressed takes.
    static engine::Button* buy(VxVendorPanel& vendor, int row) {
        return vendor.get_node_as<engine::Button>("RootVBox/Scroll/ItemList/Row" +
                                                  std::to_string(row) + "/HBox/Buy");
    }
};

// Checks the fixed frame of the panel first, then walks the rows against MOCK_ITEMS. The texts
// come from the table while the row count is fixed at ten, so adding an item needs a change to the
// count here.
TEST_F(VendorPanelTest, ReadyListsTheTenItemsUnderTheCredits) {
    VxVendorPanel* vendor = add_vendor();
    EXPECT_EQ(vendor->get_custom_minimum_size(), engine::Vector2(280.0f, 400.0f));
    EXPECT_EQ(vendor->get_mouse_filter(), engine::Control::MOUSE_FILTER_STOP);
    EXPECT_EQ(vendor->get_self_modulate(), (engine::Color{0.67f, 0.67f, 0.67f, 1.0f}));
    EXPECT_EQ(credits_text(*vendor), "10,000 cr");
    auto* title = vendor->get_node_as<engine::Label>("RootVBox/TitleMargin/TitleHBox/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->get_text(), "STATION STORE");
    EXPECT_EQ(title->get_h_size_flags(), 3);
    ASSERT_NE(vendor->get_node_as<engine::Control>("RootVBox/Sep"), nullptr);

    auto* list = vendor->get_node_as<engine::VBoxContainer>("RootVBox/Scroll/ItemList");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->get("theme_override_constants/separation"), engine::Variant(2));
    ASSERT_EQ(list->get_child_count(), 10);
    // Row n must show catalogue entry n. Buying works by index, so a row out of order would sell
    // something other than what it names.
    for (int n = 0; n < 10; ++n) {
        SCOPED_TRACE(n);
        const std::string row = "RootVBox/Scroll/ItemList/Row" + std::to_string(n);
        const MockItemDef& item = MOCK_ITEMS[static_cast<std::size_t>(n)];
        auto* panel = vendor->get_node_as<engine::PanelContainer>(row);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->get_index(), n);
        EXPECT_EQ(vendor->get_node_as<engine::Label>(row + "/HBox/Info/Name")->get_text(),
                  item.display_name);
        EXPECT_EQ(vendor->get_node_as<engine::Label>(row + "/HBox/Info/Price")->get_text(),
                  std::to_string(item.buy_price) + " cr");
        auto* icon = vendor->get_node_as<engine::TextureRect>(row + "/HBox/Icon");
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(icon->get_texture()) << "the project's placeholder icon";
        engine::Button* button = buy(*vendor, n);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->get_text(), "Buy");
        EXPECT_EQ(button->get_v_size_flags(), 4);
        // The override arrives as a plain object, so the cast gives null for any other kind of
        // style box and the check below stops the test before the colour is read.
        auto normal = engine::Ref<engine::StyleBoxFlat>(
            engine::cast_to<engine::StyleBoxFlat>(button->get("theme_override_styles/normal").get_object()));
        ASSERT_TRUE(normal);
        EXPECT_EQ(normal->get_bg_color(), (engine::Color{0.0f, 0.35f, 0.12f, 0.9f}));
        EXPECT_EQ(button->get("theme_override_font_sizes/font_size"), engine::Variant(9));
        // The font size is overridden but the font itself is not, so the button keeps the font it
        // would have without the panel.
        EXPECT_TRUE(button->get("theme_override_fonts/font").is_nil());
    }
    // A literal name for the last row. The loop compares the panel with the same table it is built
    // from, so this is what notices a change in the table's order or length.
    EXPECT_EQ(vendor->get_node_as<engine::Label>("RootVBox/Scroll/ItemList/Row9/HBox/Info/Name")
                  ->get_text(),
              "Plasma Capacitor");
    EXPECT_THAT(out->errors(), ::testing::IsEmpty());
}

// The commas count digits from the right and leave the sign out, so -1500 gives "-1,500 cr". The
// lowest value is the hard one: its magnitude, 9,223,372,036,854,775,808, is one more than a
// signed 64-bit number can hold, so plain negation cannot produce it.
TEST_F(VendorPanelTest, CreditsAreGroupedInThreesWithTheFullMagnitude) {
    struct Case {
        std::int64_t credits;
        const char* text;
    };
    const Case cases[] = {
        {10000, "10,000 cr"},
        {999, "999 cr"},
        {1000, "1,000 cr"},
        {0, "0 cr"},
        {-1500, "-1,500 cr"},
        {-1234567, "-1,234,567 cr"},
        {kMax, "9,223,372,036,854,775,807 cr"},
        {kMin, "-9,223,372,036,854,775,808 cr"},
    };
    VxVendorPanel* vendor = add_vendor();
    for (const Case& c : cases) {
        vendor->set_credits(c.credits);
        EXPECT_EQ(credits_text(*vendor), c.text);
    }
}

// Sums are taken modulo 2^64 and read back as signed. kMax + kMax is 2^64 - 2, which reads as -2,
// and kMin + kMin is -2^64, which reads as 0. Signed overflow is undefined in C++, so the panel
// must not get these results from a plain signed addition.
TEST_F(VendorPanelTest, AddingCreditsWrapsAtTheLimits) {
    struct Case {
        std::int64_t start;
        std::int64_t amount;
        std::int64_t result;
    };
    const Case cases[] = {
        {999, 1000, 1999},
        {10000, -10001, -1},
        {kMax, 1, kMin},
        {kMin, -1, kMax},
        {kMax, kMax, -2},
        {kMin, kMin, 0},
    };
    VxVendorPanel* vendor = add_vendor();
    for (const Case& c : cases) {
        // Each case starts from its own balance, so the result of one does not carry into the
        // next.
        vendor->set_credits(c.start);
        // By name too: scripts reach the same wrapping.
        call_by_name(*vendor, "add_credits", {c.amount});
        EXPECT_EQ(vendor->get_credits(), c.result) << c.start << " + " << c.amount;
    }
    // The loop reads the stored number. This direct call checks that adding also refreshes the
    // label.
    vendor->set_credits(999);
    vendor->add_credits(1000);
    EXPECT_EQ(credits_text(*vendor), "1,999 cr");
}

// The setters run here while the panel has no tree and so no label to write to. The amounts must
// be kept, 5 - 1 = 4, and shown when the panel becomes ready. No frame is run: add_child alone has
// to bring the text up.
TEST_F(VendorPanelTest, CreditsSetBeforeReadyAppearWhenItRuns) {
    auto* vendor = engine::make_object<VxVendorPanel>();
    vendor->set_name("VendorPanel");
    vendor->set_credits(5);
    vendor->add_credits(-1);
    root()->add_child(vendor);
    EXPECT_EQ(credits_text(*vendor), "4 cr");
}

// Goes through a purchase that is easily covered, one that takes the last credit, and two that are
// refused. The signal count stays at 2 from the second purchase on, which is how the refusals are
// seen.
TEST_F(VendorPanelTest, BuyingSpendsCreditsOnlyWhenTheyCoverThePrice) {
    VxVendorPanel* vendor = add_vendor();
    SignalLog purchases(*vendor, "item_purchased");
    // Presses the real button, so the link from row 3 to its index is tested too. The later
    // purchases call the handler directly. The item costs 500, which leaves 9,500 of the starting
    // 10,000.
    buy(*vendor, 3)->emit_signal("pressed");
    EXPECT_EQ(vendor->get_credits(), 9500);
    EXPECT_EQ(credits_text(*vendor), "9,500 cr");
    ASSERT_EQ(purchases.count(), 1u);
    EXPECT_EQ(purchases.calls()[0], std::vector<engine::Variant>{"repair"});

    // Exactly the price of item 9: a balance equal to the price is enough, and the purchase leaves
    // 0.
    vendor->set_credits(275);
    vendor->_on_buy_pressed(9);
    EXPECT_EQ(credits_text(*vendor), "0 cr");
    EXPECT_EQ(purchases.count(), 2u);

    // Too little for item 6, then a balance already below zero. The credits are set again before
    // the second try, so the first refusal shows only in the unchanged signal count.
    vendor->set_credits(74);
    vendor->_on_buy_pressed(6);
    vendor->set_credits(-100);
    vendor->_on_buy_pressed(6);
    EXPECT_EQ(vendor->get_credits(), -100);
    EXPECT_EQ(purchases.count(), 2u) << "no signal for a purchase the credits do not cover";
    EXPECT_THAT(out->errors(), ::testing::IsEmpty());
}

// Valid indexes run from 0 to 9. The cases are the first one past the end, the first one before
// the start, and both ends of the 32-bit range, where index arithmetic done before the check could
// overflow.
TEST_F(VendorPanelTest, BuyingOutsideTheCatalogueIsReportedAndChangesNothing) {
    VxVendorPanel* vendor = add_vendor();
    SignalLog purchases(*vendor, "item_purchased");
    for (int index : {10, -1, std::numeric_limits<std::int32_t>::max(),
                      std::numeric_limits<std::int32_t>::min()}) {
        SCOPED_TRACE(index);
        // Forgets the previous index's message, so that exactly one error must come from the call
        // below.
        out->clear();
        call_by_name(*vendor, "_on_buy_pressed", {index});
        const auto errors = out->errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], ::testing::HasSubstr("VxVendorPanel::_on_buy_pressed"));
        // The message has to carry the rejected index, which is what lets a script's author find
        // the bad call.
        EXPECT_THAT(errors[0], ::testing::HasSubstr(std::to_string(index)));
    }
    EXPECT_EQ(vendor->get_credits(), 10000);
    EXPECT_EQ(credits_text(*vendor), "10,000 cr");
    EXPECT_EQ(purchases.count(), 0u);
}

// Acceptance rests on the data being a dictionary whose source is the string "cargo". An array
// holding a valid drop, the bare string and a numeric source are all turned down, and the last
// must not fail on the type mismatch.
TEST_F(VendorPanelTest, OnlyCargoDataIsAccepted) {
    engine::Dictionary from_vendor;
    from_vendor.set("source", "vendor");
    engine::Dictionary numeric;
    numeric.set("source", 0);
    engine::Array array;
    array.push_back(cargo_drop("ore", 4, 1));
    VxVendorPanel* vendor = add_vendor();
    EXPECT_TRUE(vendor->_can_drop_data({}, cargo_drop("ore", 4, 1)));
    EXPECT_TRUE(vendor->_can_drop_data({}, cargo_drop("no_such_item", {}, {})))
        << "an unknown item is accepted, and ignored on the drop";
    EXPECT_FALSE(vendor->_can_drop_data({}, from_vendor));
    EXPECT_FALSE(vendor->_can_drop_data({}, numeric));
    EXPECT_FALSE(vendor->_can_drop_data({}, array));
    EXPECT_FALSE(vendor->_can_drop_data({}, "cargo"));
}

// A drop pays for one unit whatever its quantity says: ore pays 35 for a stack of 1 or of 5, and
// fuel pays 50 even for 0, -3 or 2.5. The signal carries the item and the slot it came from, so
// the listener knows where to take the unit from.
TEST_F(VendorPanelTest, DropSalesPayOneUnitAndNameTheSourceSlot) {
    // 2^40 does not fit in 32 bits. As a slot index it must come out as -1 and not as its low 32
    // bits, which are 0 and would name a real slot.
    constexpr std::int64_t kHuge = std::int64_t{1} << 40;
    struct Case {
        const char* what;
        engine::Variant data;
        std::int64_t paid;
        std::vector<engine::Variant> sold;  // empty: no signal
    };
    // A complete drop with only the source changed, so the refusal can have no other cause.
    engine::Dictionary from_vendor = cargo_drop("ore", 4, 1);
    from_vendor.set("source", "vendor");
    engine::Array array;
    array.push_back(cargo_drop("ore", 4, 1));
    // A slot that is missing, a float or too large is reported as -1, and the sale still goes
    // through. An item id must match exactly, so "Ore" sells nothing, and neither does a number or
    // a missing id.
    const Case cases[] = {
        {"ore from slot 4", cargo_drop("ore", 4, 1), 35, {"ore", 4}},
        {"a stack of 5 pays one unit", cargo_drop("ore", 4, 5), 35, {"ore", 4}},
        {"quantity 0", cargo_drop("fuel", 0, 0), 50, {"fuel", 0}},
        {"negative quantity", cargo_drop("fuel", 0, -3), 50, {"fuel", 0}},
        {"huge quantity", cargo_drop("fuel", 0, kHuge), 50, {"fuel", 0}},
        {"float quantity", cargo_drop("fuel", 0, 2.5), 50, {"fuel", 0}},
        {"no slot index", cargo_drop("ore", {}, 1), 35, {"ore", -1}},
        {"float slot index", cargo_drop("ore", 4.0, 1), 35, {"ore", -1}},
        {"huge slot index", cargo_drop("ore", kHuge, 1), 35, {"ore", -1}},
        {"unknown item", cargo_drop("no_such_item", 4, 1), 0, {}},
        {"capitals", cargo_drop("Ore", 4, 1), 0, {}},
        {"item as a number", cargo_drop(6, 4, 1), 0, {}},
        {"no item", cargo_drop({}, 4, 1), 0, {}},
        {"vendor source", from_vendor, 0, {}},
        {"array", array, 0, {}},
    };
    VxVendorPanel* vendor = add_vendor();
    SignalLog sales(*vendor, "item_sold");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to a known balance, so that the difference afterwards is this drop's payment alone.
        vendor->set_credits(10000);
        sales.clear();
        vendor->_drop_data({}, c.data);
        EXPECT_EQ(vendor->get_credits(), 10000 + c.paid);
        if (c.sold.empty()) {
            EXPECT_EQ(sales.count(), 0u);
        } else {
            ASSERT_EQ(sales.count(), 1u);
            EXPECT_EQ(sales.calls()[0], c.sold);
        }
    }
}

// The empty project has to be mounted before the panel is added, because the panel has its art by
// the time add_vendor returns. The icon node must still exist without a texture, so the row keeps
// its structure.
TEST_F(VendorPanelTest, MissingIconsAndArtAreSkippedSilently) {
    mount_empty_project();
    VxVendorPanel* vendor = add_vendor();
    EXPECT_TRUE(vendor->get("theme_override_styles/panel").is_nil());
    auto* icon = vendor->get_node_as<engine::TextureRect>("RootVBox/Scroll/ItemList/Row0/HBox/Icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->get_texture());
    EXPECT_EQ(credits_text(*vendor), "10,000 cr");
    EXPECT_THAT(out->errors(), ::testing::IsEmpty());
    EXPECT_THAT(out->warnings(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace vx::mockuptest
