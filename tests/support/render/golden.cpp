#include "tests/support/render/golden.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/render/frame_capture.hpp"
#include "engine/scene/window.hpp"

namespace vxtest {

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kMaxGoldenWidth = 320;
constexpr std::int64_t kMaxGoldenHeight = 180;

engine::Ref<engine::Image> as_rgba(const engine::Image& image) {
    engine::Ref<engine::Image> copy = engine::Image::create_from_data(
        image.get_width(), image.get_height(), false, image.get_format(), image.get_data());
    if (copy.is_valid()) copy->convert(engine::Image::FORMAT_RGBA8);
    return copy;
}

bool write_png(const engine::Image& image, const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const engine::PackedByteArray bytes = image.save_png_to_buffer();
    if (bytes.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Differing pixels in red over a dimmed grey copy of the actual picture.
engine::Ref<engine::Image> difference_picture(const engine::Image& actual,
                                              const engine::Image& expected,
                                              int channel_tolerance) {
    const auto& a = actual.get_data();
    const auto& e = expected.get_data();
    engine::PackedByteArray d(a.size());
    for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
        bool differs = false;
        for (std::size_t k = 0; k < 4; ++k) {
            if (std::abs(int{a[i + k]} - int{e[i + k]}) > channel_tolerance) differs = true;
        }
        const auto grey = static_cast<std::uint8_t>((a[i] + a[i + 1] + a[i + 2]) / 12);
        d[i] = differs ? 255 : grey;
        d[i + 1] = differs ? 0 : grey;
        d[i + 2] = differs ? 0 : grey;
        d[i + 3] = 255;
    }
    return engine::Image::create_from_data(actual.get_width(), actual.get_height(), false,
                                           engine::Image::FORMAT_RGBA8, d);
}

}  // namespace

engine::Ref<engine::Image> render_frame(engine::SceneTree& tree) {
    return engine::render_viewport(*tree.get_root());
}

long long count_differing_pixels(const engine::Image& a, const engine::Image& b,
                                 int channel_tolerance) {
    if (a.get_width() != b.get_width() || a.get_height() != b.get_height()) return -1;
    const engine::Ref<engine::Image> ra = as_rgba(a);
    const engine::Ref<engine::Image> rb = as_rgba(b);
    const auto& da = ra->get_data();
    const auto& db = rb->get_data();
    long long count = 0;
    for (std::size_t i = 0; i + 3 < da.size(); i += 4) {
        for (std::size_t k = 0; k < 4; ++k) {
            if (std::abs(int{da[i + k]} - int{db[i + k]}) > channel_tolerance) {
                ++count;
                break;
            }
        }
    }
    return count;
}

::testing::AssertionResult matches_golden(const engine::Image& actual,
                                          const std::string& golden_path,
                                          GoldenTolerance tolerance) {
    if (actual.get_width() > kMaxGoldenWidth || actual.get_height() > kMaxGoldenHeight) {
        return ::testing::AssertionFailure()
               << "a golden picture may be at most 320 x 180, this one is " << actual.get_width()
               << " x " << actual.get_height();
    }
    const fs::path golden = fs::path(VX_GOLDEN_SOURCE_DIR) / golden_path;
    const char* update = std::getenv("VX_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        if (!write_png(actual, golden)) {
            return ::testing::AssertionFailure() << "cannot write the golden " << golden;
        }
        return ::testing::AssertionSuccess() << "rewrote the golden " << golden;
    }
    const fs::path output = fs::path(VX_GOLDEN_OUTPUT_DIR) / golden_path;
    const fs::path actual_path = fs::path(output).replace_extension(".actual.png");
    const fs::path diff_path = fs::path(output).replace_extension(".diff.png");
    engine::Ref<engine::Image> expected = engine::make_ref<engine::Image>();
    std::string why;
    if (expected->load_file(golden.string(), why) != engine::OK) {
        write_png(actual, actual_path);
        return ::testing::AssertionFailure()
               << "the golden " << golden << " cannot be read (" << why << "); the actual picture is "
               << actual_path << " (run with VX_UPDATE_GOLDEN=1 to make the golden from it)";
    }
    if (expected->get_width() != actual.get_width() ||
        expected->get_height() != actual.get_height()) {
        write_png(actual, actual_path);
        return ::testing::AssertionFailure()
               << "the picture is " << actual.get_width() << " x " << actual.get_height()
               << ", the golden " << golden << " is " << expected->get_width() << " x "
               << expected->get_height() << "; the actual picture is " << actual_path;
    }
    const long long differing =
        count_differing_pixels(actual, *expected, tolerance.channel_tolerance);
    const long long total = actual.get_width() * actual.get_height();
    if (static_cast<double>(differing) <= tolerance.max_differing_fraction * static_cast<double>(total)) {
        return ::testing::AssertionSuccess();
    }
    const engine::Ref<engine::Image> actual_rgba = as_rgba(actual);
    const engine::Ref<engine::Image> expected_rgba = as_rgba(*expected);
    write_png(*actual_rgba, actual_path);
    write_png(*difference_picture(*actual_rgba, *expected_rgba, tolerance.channel_tolerance),
              diff_path);
    return ::testing::AssertionFailure()
           << differing << " of " << total << " pixels differ from the golden " << golden
           << " by more than " << tolerance.channel_tolerance << "/255; actual: " << actual_path
           << ", difference: " << diff_path;
}

::testing::AssertionResult frame_matches_golden(engine::SceneTree& tree,
                                                const std::string& golden_path,
                                                GoldenTolerance tolerance) {
    const engine::Ref<engine::Image> frame = render_frame(tree);
    if (frame.is_null()) return ::testing::AssertionFailure() << "the frame did not render";
    return matches_golden(*frame, golden_path, tolerance);
}

}  // namespace vxtest
