#pragma once

#include "engine/gui/margin_container.hpp"
#include "engine/object/class_builder.hpp"
#include "engine/variant/color.hpp"

namespace vx {

// The one-line strip at the edge of the flight HUD: latency on the left,
// the client's traffic statistics in the middle, the frame rate on the
// right. The flight phase stores the frame rate, the latency and the six
// traffic rates through the plain C++ setters (which do not refresh) and
// then runs update_display once; scripts use the engine-visible setters.
// The left and right labels are required, the centre one optional.
class VxInfoBar : public engine::MarginContainer {
    VX_CLASS(VxInfoBar, engine::MarginContainer)

  public:
    // The socket node's six rate statistics, in its order and meaning.
    struct TrafficRates {
        float rx_kbps = 0.0f;
        float tx_kbps = 0.0f;
        float rx_pps = 0.0f;
        float tx_pps = 0.0f;
        float tx_fps = 0.0f;
        float tx_batch_avg = 0.0f;
    };

    void _ready() override;

    float get_latency() const { return latency_; }
    void set_latency(float value);
    float get_frame_rate() const { return frame_rate_; }
    void set_frame_rate(float value);
    engine::Color get_text_color() const { return text_color_; }
    void set_text_color(engine::Color value);

    // Store only; the caller runs update_display afterwards.
    void store_latency(float seconds) { latency_ = seconds; }
    void store_frame_rate(float value) { frame_rate_ = value; }
    void store_rates(const TrafficRates& rates) { rates_ = rates; }
    const TrafficRates& rates() const { return rates_; }

    // Both end the current engine call when "%Left" or "%Right" is missing
    // (the missing-node error), so code of the library calls them by name
    // or from inside an engine call, where the boundary reports it.
    void update_color();
    void update_display();

    static void _bind_methods(engine::ClassBuilder<VxInfoBar>& c);

  private:
    engine::Color text_color_{1.0f, 1.0f, 1.0f, 1.0f};
    TrafficRates rates_;
    float latency_ = 0.013f;  // seconds
    float frame_rate_ = 120.0f;
};

}  // namespace vx
