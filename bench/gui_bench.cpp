// Layout of a 300-control screen: the frame after one control's minimum
// changed (the goal is well under 1 ms on one core), and an unchanged frame,
// which must sort nothing.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/gui/h_box_container.hpp"
#include "engine/gui/layout_queue.hpp"
#include "engine/gui/margin_container.hpp"
#include "engine/gui/panel_container.hpp"
#include "engine/gui/v_box_container.hpp"
#include "engine/main/engine.hpp"
#include "engine/object/object.hpp"
#include "engine/os/time.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"

namespace {

using engine::Control;
using engine::Vector2;

// A full-screen panel holding a column of 29 rows of a margin and nine
// fixed or expanding cells: 300 controls with the panel, the column, the
// rows and the margins.
struct Screen {
    std::unique_ptr<engine::SceneTree> tree;
    // The first cell of the first row, the one whose minimum width the change benchmark toggles.
    // The tree owns it, so it is valid only while the tree lives.
    Control* cell = nullptr;

    Screen() {
        engine::Time::get_singleton()->use_manual_clock(0);
        tree = std::make_unique<engine::SceneTree>();
        tree->initialize();
        auto* panel = engine::make_object<engine::PanelContainer>();
        panel->set_anchors_preset(Control::PRESET_FULL_RECT);
        tree->get_root()->add_child(panel);
        auto* column = engine::make_object<engine::VBoxContainer>();
        panel->add_child(column);
        // Counts the panel and the column. A full row adds 11 controls (line, margin, nine cells),
        // so 27 rows bring the count to 299. The loop then enters once more, adds a line and its
        // margin for 301, and places no cells there.
        int controls = 2;
        for (int row = 0; controls < 300; ++row) {
            auto* line = engine::make_object<engine::HBoxContainer>();
            column->add_child(line);
            auto* margin = engine::make_object<engine::MarginContainer>();
            margin->add_theme_constant_override("margin_left", 2);
            line->add_child(margin);
            controls += 2;
            for (int i = 0; i < 9 && controls < 300; ++i, ++controls) {
                auto* item = engine::make_object<Control>();
                item->set_custom_minimum_size(Vector2(static_cast<float>(10 + i), 18.0f));
                // Cells 0, 3 and 6 of a row expand, with stretch ratios 1, 2 and 1. The others
                // have no expand flag, so a row mixes both kinds.
                if (i % 3 == 0) item->set_h_size_flags(Control::SIZE_EXPAND_FILL);
                item->set_stretch_ratio(static_cast<float>(1 + i % 2));
                line->add_child(item);
                if (!cell) cell = item;
            }
        }
        // Runs the first layout here, untimed, so that both benchmarks start from a settled
        // screen.
        tree->step();
    }
    ~Screen() {
        tree.reset();
        engine::Time::get_singleton()->use_system_clock();
    }
};

void BM_LayoutAfterAChange(benchmark::State& state) {
    Screen screen;
    float width = 10.0f;
    for (auto _ : state) {
        // The cell was built with width 10, so the first pass sets 40, the next 10, and so on.
        // Repeating one value would leave nothing to lay out after the first pass.
        width = width == 10.0f ? 40.0f : 10.0f;
        screen.cell->set_custom_minimum_size(Vector2(width, 18.0f));
        // Flushes the queue directly instead of stepping the tree, so the rest of a frame's work
        // stays out of the time.
        engine::LayoutQueue::get_singleton()->flush(*screen.tree);
    }
    benchmark::DoNotOptimize(screen.cell->get_size());
}
BENCHMARK(BM_LayoutAfterAChange)->Unit(benchmark::kMicrosecond);

void BM_UnchangedFrame(benchmark::State& state) {
    Screen screen;
    auto* queue = engine::LayoutQueue::get_singleton();
    // The queue is shared and its count already includes the sorts from building the screen, so
    // only the difference over the loop is meaningful.
    const std::uint64_t before = queue->get_sort_count();
    for (auto _ : state) {
        screen.tree->step();
    }
    const std::uint64_t sorted = queue->get_sort_count() - before;
    state.counters["sorts"] = static_cast<double>(sorted);
    if (sorted != 0) state.SkipWithError("an unchanged frame sorted containers");
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
