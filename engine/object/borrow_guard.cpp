#include "engine/object/borrow_guard.hpp"

namespace engine {

BorrowGuard::BorrowGuard(const Object& object, Mode mode) : mode_(mode) {
    if (mode == Mode::Shared) {
        if (object.borrow_ < 0) return;
        ++object.borrow_;
    } else {
        if (object.borrow_ != 0) return;
        object.borrow_ = -1;
    }
    object_ = &object;
}

BorrowGuard::~BorrowGuard() {
    if (!object_) return;
    if (mode_ == Mode::Shared) {
        --object_->borrow_;
    } else {
        object_->borrow_ = 0;
    }
    // The last call of an object whose container freed it meanwhile: the
    // object goes now that nothing of it runs any more.
    if (object_->borrow_ == 0 && object_->free_after_call_) {
        const_cast<Object*>(object_)->finish_free_after_call();
    }
}

}  // namespace engine
