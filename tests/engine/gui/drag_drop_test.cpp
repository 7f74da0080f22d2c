// Drag and drop: the 10-pixel threshold, nil drag data, the source's passing
// parents, refused and accepted drops, the preview's life, data of any type,
// and sources, targets and previews freed in the middle of a drag.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/object/handle.hpp"
#include "engine/scene/viewport.hpp"
#include "engine/variant/array.hpp"
#include "engine/variant/dictionary.hpp"
#include "tests/engine/gui/input_probes.hpp"
#include "tests/support/gui/gui_test.hpp"

namespace enginetest::gui {
namespace {

using engine::Control;
using engine::Variant;
using engine::Vector2;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// The middle points of the three probes, which are each 100 by 100 and start at x = 0, 300 and
// 500.
constexpr Vector2 kSource{50, 50};
constexpr Vector2 kTarget{350, 50};
constexpr Vector2 kRefuser{550, 50};

// Sets up a row of three probes for each test: one that offers "cargo", one that takes whatever is
// not nil, and one that is given no rule for taking data. Tests steer the probes through their
// fields and read what happened from the shared log.
class DragDropTest : public vxtest::GuiTest {
  protected:
    // The probe type is registered before the first probe is made, and the log is cleared last so
    // that entries from building the scene do not count in a test.
    void SetUp() override {
        GuiTest::SetUp();
        register_input_probes();
        source = probe("Source", {0, 0});
        source->drag_data = "cargo";
        target = probe("Target", {300, 0});
        target->takes = [](const Variant& data) { return !data.is_nil(); };
        probe("Refuser", {500, 0});
        gui_log().clear();
    }

    // The position is relative to the parent when one is given. Each probe starts at 100 by 100,
    // and a test that needs another size sets it afterwards.
    InputProbe* probe(const std::string& name, Vector2 position, engine::Node* parent = nullptr) {
        auto* control = add<InputProbe>(name, parent);
        control->set_position(position);
        control->set_size({100, 100});
        return control;
    }

    bool dragging() const { return root()->gui_is_dragging(); }

    // Plain pointers into the scene tree: a test that frees one of these probes has to make a new
    // one before using the pointer again.
    InputProbe* source = nullptr;
    InputProbe* target = nullptr;
};

TEST_F(DragDropTest, ADragStartsOnlyPastTenPixelsOfMotionWithTheButtonHeld) {
    input->hover({60, 50});  // no button held: nothing
    input->hover(kSource);
    input->press(kSource);
    input->move({60, 50});  // exactly 10 pixels
    EXPECT_FALSE(dragging());
    EXPECT_THAT(gui_logged("get_drag:"), IsEmpty());
    // The distance is taken straight from the press at (50, 50), not from the last motion: 8
    // across and 7 down give the root of 113, about 10.6, though this step alone is only about 7
    // long.
    input->move({58, 57});  // just past 10
    EXPECT_TRUE(dragging());
    EXPECT_THAT(gui_logged("get_drag:"), ElementsAre("Source (50,50)"))
        << "asked once, at the press position in its own coordinates";
    EXPECT_EQ(root()->gui_get_drag_data(), Variant("cargo"));
}

// Tries three ways in which the pressed control has no data: a parent that is asked and has some,
// a parent that is not asked, and no data at all.
TEST_F(DragDropTest, NilDataStartsNoDragAndAsksOnlyParentsThatPass) {
    auto* parent = probe("Parent", {0, 200});
    parent->drag_data = "from parent";
    // The child covers (10, 210) to (30, 230) in the viewport and has nil data. The press at (15,
    // 215) is thus (5, 5) to the child and (15, 15) to its parent.
    auto* child = probe("Child", {10, 10}, parent);
    child->set_size({20, 20});
    child->set_mouse_filter(Control::MOUSE_FILTER_PASS);

    input->drag({15, 215}, {200, 215});
    EXPECT_THAT(gui_logged("get_drag:"), ElementsAre("Child (5,5)", "Parent (15,15)"));
    EXPECT_THAT(target->dropped, IsEmpty()) << "released off the target";

    gui_log().clear();
    child->set_mouse_filter(Control::MOUSE_FILTER_STOP);
    input->drag({15, 215}, {200, 215});
    EXPECT_THAT(gui_logged("get_drag:"), ElementsAre("Child (5,5)")) << "STOP asks no parent";
    EXPECT_FALSE(dragging());

    gui_log().clear();
    // With nil data the hold goes on as an ordinary press, so nothing asks the target whether it
    // would take a drop.
    source->drag_data = Variant();
    input->drag(kSource, kTarget);
    EXPECT_FALSE(dragging());
    EXPECT_THAT(gui_logged("can_drop:"), IsEmpty());
    // The source stands at (0, 0), so the release has the same coordinates for it as for the
    // viewport.
    EXPECT_THAT(gui_logged("gui:Source "), Contains("release 1 (350,50)"))
        << "no drag: the source keeps the mouse and gets the release";
}

// Runs a refused drop and then an accepted one, so the success flags are seen both false and true.
TEST_F(DragDropTest, TheReleaseDropsWhereTheDataIsTakenAndNowhereElse) {
    input->drag(kSource, kRefuser);
    EXPECT_THAT(gui_logged("can_drop:"), Contains("Refuser"));
    EXPECT_THAT(gui_logged("drop:"), IsEmpty());
    EXPECT_FALSE(source->is_drag_successful());
    EXPECT_FALSE(dragging());

    gui_log().clear();
    input->drag(kSource, {360, 70});
    // The release at (360, 70) is given in the target's own coordinates, and the target starts at
    // x = 300.
    EXPECT_THAT(gui_logged("drop:"), ElementsAre("Target (60,70)"));
    EXPECT_THAT(target->dropped, ElementsAre(Variant("cargo")));
    EXPECT_TRUE(root()->gui_is_drag_successful());
    // Success belongs to the viewport's last drag, so a control that was not the source can ask
    // for it too.
    EXPECT_TRUE(target->is_drag_successful());
    for (const std::string& entry : gui_logged("gui:Source")) {
        EXPECT_THAT(entry, Not(::testing::HasSubstr("release"))) << "the drag ended the hold";
    }
}

TEST_F(DragDropTest, DataOfAnyTypeArrivesAsItWasGiven) {
    engine::Dictionary slot;
    slot.set("source", "cargo");
    slot.set("slot_index", 3);
    engine::Array list;
    list.push_back(1.5);
    const Variant cases[] = {Variant(7), Variant(slot), Variant(list), Variant(Vector2(1, 2)),
                             Variant(static_cast<const engine::Object*>(target))};
    for (const Variant& data : cases) {
        // Emptied for each case, so the check below sees the result of one drag alone.
        target->dropped.clear();
        source->drag_data = data;
        input->drag(kSource, kTarget);
        EXPECT_THAT(target->dropped, ElementsAre(data)) << data.type_name();
    }
}

TEST_F(DragDropTest, ThePreviewFollowsTheMouseAndIsFreedWhenTheDragEnds) {
    engine::Handle<Control> preview;
    // Keeps a handle next to the raw pointer, because the handle can still be asked whether the
    // control is alive after the drag has freed it.
    source->make_preview = [&] {
        auto* made = engine::make_object<Control>();
        made->set_size({10, 10});
        made->set_position({-5, -5});
        preview = engine::Handle<Control>(made);
        return made;
    };
    input->press(kSource);
    input->move({80, 50});
    ASSERT_TRUE(preview.is_alive());
    EXPECT_TRUE(preview->is_inside_tree());
    // The preview's own position serves as an offset from the mouse: (80, 50) with (-5, -5) gives
    // (75, 45).
    EXPECT_EQ(preview->get_global_position(), Vector2(75, 45));
    input->move({200, 100});
    EXPECT_EQ(preview->get_global_position(), Vector2(195, 95));
    // At this point the preview lies under the mouse and no probe does, so finding nothing shows
    // that the search skips the preview.
    EXPECT_EQ(root()->gui_find_control({200, 100}), nullptr) << "the preview is never hit";
    input->release();
    // The preview is checked after a further frame, so it need not be gone at the moment of the
    // release.
    input->frame();
    EXPECT_FALSE(preview.is_alive());
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(DragDropTest, APreviewWithoutADragIsRefusedAndFreedWithNilData) {
    engine::Handle<Control> preview;
    source->drag_data = Variant();
    source->make_preview = [&] {
        auto* made = engine::make_object<Control>();
        preview = engine::Handle<Control>(made);
        return made;
    };
    input->drag(kSource, kTarget);
    input->frame();
    EXPECT_FALSE(preview.is_alive()) << "no drag started, so the preview went";

    auto* loose = engine::make_object<Control>();
    source->set_drag_preview(loose);
    // The refused call leaves the control with the caller, which is why the test frees it itself.
    EXPECT_THAT(out->errors(), ElementsAre(::testing::HasSubstr("only while a drag")));
    loose->free();
}

// Frees the preview, the source or the target while the mouse is over the target, then goes on
// moving and releases. Each of the three has to end without a drop, even the first, where source
// and target are both alive.
TEST_F(DragDropTest, FreedMidDragNothingIsDroppedAndNothingBreaks) {
    enum What { Preview, Source, Target };
    // The target comes last because it is not made again, while a freed source is replaced for the
    // next round.
    for (const What what : {Preview, Source, Target}) {
        SCOPED_TRACE(static_cast<int>(what));
        engine::Handle<Control> preview;
        source->make_preview = [&] {
            auto* made = engine::make_object<Control>();
            preview = engine::Handle<Control>(made);
            return made;
        };
        input->press(kSource);
        input->move({100, 50});
        // Brings the mouse over the target before anything is freed, so the drag already knows the
        // control that is about to go.
        input->move(kTarget);
        ASSERT_TRUE(dragging());
        switch (what) {
            case Preview: preview->free(); break;
            case Source: source->free(); break;
            case Target: target->free(); break;
        }
        // This motion makes the drag deal with the freed object before the release does.
        input->move({355, 50});
        input->release();
        input->frame();
        EXPECT_FALSE(dragging());
        EXPECT_FALSE(root()->gui_is_drag_successful());
        // The log is not cleared between rounds, so this covers the earlier ones as well.
        EXPECT_THAT(gui_logged("drop:"), IsEmpty());
        EXPECT_THAT(out->errors(), IsEmpty());
        if (what == Source) {
            source = probe("Source", {0, 0});
            source->drag_data = "cargo";
        }
        if (what == Target) break;
    }
}

TEST_F(DragDropTest, UiCancelEndsTheDragWithoutADrop) {
    input->press(kSource);
    input->move({100, 50});
    ASSERT_TRUE(dragging());
    input->escape();
    EXPECT_FALSE(dragging());
    // The button is still down after the cancel. Releasing it over a control that would take the
    // data shows that the drag is really over.
    input->release_at(kTarget);
    EXPECT_THAT(gui_logged("drop:"), IsEmpty());
    EXPECT_FALSE(root()->gui_is_drag_successful());
}

}  // namespace
}  // namespace enginetest::gui
