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
}

}  // namespace engine
