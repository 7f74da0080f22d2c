#pragma once

#include "engine/image/image.hpp"
#include "engine/image/texture_2d.hpp"

namespace engine {

// A texture drawn from SVG source text held in memory, rasterised at
// `base_scale` when it is first drawn or measured after a change, so one
// source serves every size. `saturation` mixes the picture towards grey
// (0 is all grey, 1 the source's colours). The source may refer to no other
// file. A source that does not parse gives a 0 x 0 texture that draws
// nothing, with one error per change.
class DPITexture : public Texture2D {
    VX_CLASS(DPITexture, Texture2D)

  public:
    static Ref<DPITexture> create_from_string(const String& source, float scale = 1.0f,
                                              float saturation = 1.0f);

    const String& get_source() const { return source_; }
    void set_source(const String& source);
    float get_base_scale() const { return base_scale_; }
    // Scales outside 0.01..100 (and non-numbers) are refused with an error.
    void set_base_scale(float scale);
    float get_saturation() const { return saturation_; }
    void set_saturation(float saturation);

    std::int64_t get_width() const override;
    std::int64_t get_height() const override;
    Ref<Image> get_image() const override;

    static void _bind_methods(ClassBuilder<DPITexture>& c);

  private:
    void rasterise() const;

    String source_;
    float base_scale_ = 1.0f;
    float saturation_ = 1.0f;
    // The rasterised picture, remade on first use after a change.
    mutable Ref<Image> image_;
    mutable bool dirty_ = true;
};

}  // namespace engine
