// SpinBox: its range defaults, the arrows and the wheel, and typed values
// applied on Enter (a bad text puts the value back).

#include <gtest/gtest.h>

#include "engine/gui/line_edit.hpp"
#include "engine/gui/spin_box.hpp"
#include "tests/support/gui/gui_test.hpp"

namespace enginetest::gui {
namespace {

// Fixes the size at 100 by 30, which the click positions below rely on: x 95 falls on the arrows,
// y 5 on the upper and y 25 on the lower one.
class SpinBoxTest : public vxtest::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        spin = add<engine::SpinBox>("Spin");
        spin->set_size({100, 30});
        // Runs a frame so that the new size is in effect before any click.
        frame();
    }
    engine::SpinBox* spin = nullptr;
};

TEST_F(SpinBoxTest, DefaultsArrowsAndWheel) {
    EXPECT_EQ(spin->get_min(), 0.0);
    EXPECT_EQ(spin->get_max(), 100.0);
    EXPECT_EQ(spin->get_step(), 1.0);
    EXPECT_EQ(spin->get_value(), 0.0);
    EXPECT_EQ(spin->get_child_count(), 0) << "the field is internal";
    ASSERT_NE(spin->get_line_edit(), nullptr);
    EXPECT_EQ(spin->get_line_edit()->get_text(), "0");

    input->click({95, 5});  // the upper arrow
    input->click({95, 5});
    input->click({95, 25});  // the lower arrow
    // Two steps up and one down from 0 give 1; the wheel then makes it 2.
    EXPECT_EQ(spin->get_value(), 1.0);
    input->wheel({95, 15}, true);
    EXPECT_EQ(spin->get_value(), 2.0);
    spin->set_custom_arrow_step(10);
    input->click({95, 5});
    // The arrow now moves by 10, from 2 to 12, although the step stays 1.
    EXPECT_EQ(spin->get_value(), 12.0);
    EXPECT_EQ(spin->get_line_edit()->get_text(), "12");
}

TEST_F(SpinBoxTest, TypedValuesApplyOnEnterWithinTheRange) {
    spin->set_suffix("u");
    EXPECT_EQ(spin->get_line_edit()->get_text(), "0 u");
    engine::LineEdit* field = spin->get_line_edit();
    field->set_text("42");
    // The field has to be in editing for Enter to submit its text.
    field->edit();
    input->enter();
    EXPECT_EQ(spin->get_value(), 42.0);
    EXPECT_EQ(field->get_text(), "42 u");
    // Text is read with the suffix as well as without it, as "42" was above.
    field->set_text("500 u");
    spin->apply();
    EXPECT_EQ(spin->get_value(), 100.0) << "clamped to the maximum";
    field->set_text("lots");
    // The value was 100 after the clamp, so that is what returns.
    spin->apply();
    EXPECT_EQ(spin->get_value(), 100.0);
    EXPECT_EQ(field->get_text(), "100 u") << "a bad text puts the value back";
}

}  // namespace
}  // namespace enginetest::gui
