/*
 * Installs a fresh capture sink on construction and puts the previous sink back on destruction, so
 * nested captures must end in reverse order.
 */
#include "engine/output/output_capture.hpp"

namespace engine {

OutputCapture::OutputCapture()
    : sink_(std::make_shared<CaptureSink>()), previous_(OutputSink::install(sink_)) {}

OutputCapture::~OutputCapture() { OutputSink::install(previous_); }

}  // namespace engine
