/*
 * Fills the class registry under a once flag, so a repeated or concurrent call registers nothing
 * twice, with TestEngineBase ahead of TestGadget, which derives from it.
 */
#include "tests/engine/binding/test_classes.hpp"

#include <mutex>

namespace enginetest {

void register_test_classes() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::ClassDB::register_engine_class<TestEngineBase>();
        engine::ClassDB::register_class<TestGadget>();
        engine::ClassDB::register_class<TestListener>();
        engine::ClassDB::register_class<TestToken>();
    });
}

}  // namespace enginetest
