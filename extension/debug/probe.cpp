/*
 * Stores the probe's label, announces each set with a signal, and registers the methods, property
 * and signal under their engine names.
 */
#include "extension/debug/probe.hpp"

#include <utility>

namespace vx {

void VxProbe::set_label(engine::String label) {
    label_ = std::move(label);
    // Emits the member because the parameter has been moved from; setting an equal label emits
    // too.
    emit_signal("label_changed", label_);
}

void VxProbe::_bind_methods(engine::ClassBuilder<VxProbe>& c) {
    c.doc("Extension probe &#39;wiring&#39; check.[br]Holds one [code]label[/code].");
    c.method("set_label", &VxProbe::set_label, {"label"})
        .doc("Set the [code]label[/code] and emit [code]label_changed[/code].");
    c.method("get_label", &VxProbe::get_label).doc("The current label.");
    c.method("add", &VxProbe::add, {"a", "b"}).doc("Sum of [code]a[/code] and [code]b[/code].");
    c.property("label", "get_label", "set_label").exported();
    c.signal<engine::String>("label_changed", {"label"});
}

}  // namespace vx
