#include "engine/main/message_queue.hpp"

#include <string>

#include "engine/object/deferred_calls.hpp"
#include "engine/object/object.hpp"
#include "engine/output/output_sink.hpp"

namespace engine {

MessageQueue* MessageQueue::get_singleton() {
    static MessageQueue instance;
    return &instance;
}

MessageQueue::MessageQueue() {
    // Deferred signal connections post here too.
    DeferredCalls::set_handler([this](Callable callable, std::vector<Variant> args) {
        push_call(std::move(callable), std::move(args));
    });
}

void MessageQueue::push_call(Callable callable, std::vector<Variant> args) {
    calls_.push_back(Call{std::move(callable), std::move(args)});
}

void MessageQueue::push_free(ObjectId id) {
    if (id.is_valid()) frees_.push_back(id);
}

void MessageQueue::flush_calls() {
    if (flushing_calls_) return;  // a deferred call that flushes runs nothing twice
    flushing_calls_ = true;
    std::size_t ran = 0;
    while (next_call_ < calls_.size() && ran < kMaxCallsPerFlush) {
        // Taken out before the call: the call may queue more and grow the list.
        Call call = std::move(calls_[next_call_]);
        ++next_call_;
        ++ran;
        // A call on a freed object is skipped: the callable resolves its
        // target by id and yields nothing for a dead one.
        if (!call.callable.is_null() && call.callable.get_object_id().is_valid() &&
            !call.callable.get_object()) {
            continue;
        }
        CallError error;
        call.callable.callp(std::span<const Variant>(call.args.data(), call.args.size()), error);
    }
    if (next_call_ < calls_.size()) {
        push_warning("MessageQueue: " + std::to_string(calls_.size() - next_call_) +
                     " deferred calls keep queuing more; the rest waits for the next flush");
    }
    calls_.erase(calls_.begin(), calls_.begin() + static_cast<std::ptrdiff_t>(next_call_));
    next_call_ = 0;
    flushing_calls_ = false;
}

void MessageQueue::flush_frees() {
    while (!frees_.empty()) {
        std::vector<ObjectId> batch;
        batch.swap(frees_);
        for (const ObjectId id : batch) {
            if (Object* object = ObjectDB::get_instance(id)) object->free();
        }
    }
}

void MessageQueue::clear() {
    calls_.clear();
    next_call_ = 0;
    frees_.clear();
}

}  // namespace engine
