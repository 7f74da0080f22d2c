/*
 * Runs a body of library code so that a C++ exception ends in a report instead of spreading to the
 * caller. The public run functions differ only in how they name the entry and decide on borrowing;
 * enter takes the borrow, guarded runs the body and catches, and fail reports and fills the
 * caller's CallError. A caught std::exception is first offered to a shared, mutex-protected list
 * of describers. Success leaves the CallError untouched, so a caller that reuses one must clear it
 * first.
 */
#include "engine/object/engine_boundary.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <mutex>
#include <vector>

#include "engine/object/borrow_guard.hpp"
#include "engine/output/output_sink.hpp"

namespace engine {

namespace {

// Where an entry goes, formatted only when something is reported.
struct Where {
    std::string_view class_name;
    std::string_view method;

    std::string text() const {
        if (class_name.empty()) return std::string(method);
        return fmt::format("{}::{}", class_name, method);
    }
};

void fail(const Where& where, CallError* error, CallError::Kind kind, std::string message,
          std::string_view file = {}, int line = 0) {
    std::string text = where.text();
    // Reported first, because the message is moved into the error below.
    EngineBoundary::report(text, message, file, line);
    if (error) {
        error->kind = kind;
        error->message = std::move(message);
    }
}

struct Describers {
    std::mutex mutex;
    std::vector<EngineBoundary::ExceptionDescriber> list;
};

Describers& describers() {
    static Describers* d = new Describers();  // reachable from exit-time reports
    return *d;
}

// Asks the describers in the order they were added and takes the first that returns true. The lock
// is held while they run, so remove_exception_describer waits for a describe in progress, and a
// describer must not call the add, remove or has functions, which take the same mutex.
ExceptionDetails describe(const std::exception& e) {
    ExceptionDetails details;
    Describers& d = describers();
    std::lock_guard lock(d.mutex);
    for (const EngineBoundary::ExceptionDescriber describer : d.list) {
        if (describer(e, details)) return details;
        // A describer that declined may have written part of an answer; clear it before the next
        // one tries.
        details = ExceptionDetails{};
    }
    return ExceptionDetails{e.what(), {}, 0};
}

bool guarded(const Where& where, FunctionRef<void()> body, CallError* error) {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        ExceptionDetails details = describe(e);
        fail(where, error, CallError::METHOD_FAILED, std::move(details.message), details.file,
             details.line);
    } catch (...) {
        fail(where, error, CallError::METHOD_FAILED, "aborted with an unknown exception");
    }
    return false;
}

bool enter(const Object& self, const Where& where, bool borrows, bool is_const,
           FunctionRef<void()> body, CallError* error) {
    if (!borrows) return guarded(where, body, error);
    // Lives until enter returns, so the borrow covers the body and any report of its failure.
    BorrowGuard guard(self, is_const ? BorrowGuard::Mode::Shared : BorrowGuard::Mode::Exclusive);
    if (!guard.acquired()) {
        fail(where, error, CallError::INSTANCE_BUSY,
             "refused: the instance is already borrowed by a call in progress");
        return false;
    }
    return guarded(where, body, error);
}

}  // namespace

void EngineBoundary::add_exception_describer(ExceptionDescriber describer) {
    if (!describer) return;
    Describers& d = describers();
    std::lock_guard lock(d.mutex);
    if (std::find(d.list.begin(), d.list.end(), describer) == d.list.end())
        d.list.push_back(describer);
}

void EngineBoundary::remove_exception_describer(ExceptionDescriber describer) {
    Describers& d = describers();
    std::lock_guard lock(d.mutex);
    std::erase(d.list, describer);
}

bool EngineBoundary::has_exception_describer(ExceptionDescriber describer) {
    Describers& d = describers();
    std::lock_guard lock(d.mutex);
    return std::find(d.list.begin(), d.list.end(), describer) != d.list.end();
}

bool EngineBoundary::run(std::string_view where, FunctionRef<void()> body, CallError* error) {
    // An empty class name makes Where::text return the given name unchanged.
    return guarded(Where{{}, where}, body, error);
}

bool EngineBoundary::run(const Object& self, std::string_view where, bool is_const,
                         FunctionRef<void()> body, CallError* error) {
    return enter(self, Where{{}, where}, self.is_extension_instance(), is_const, body, error);
}

bool EngineBoundary::run_callback(const Object& self, std::string_view method, bool is_const,
                                  FunctionRef<void()> body, CallError* error) {
    // Where holds only views, so the name is kept in a local for the length of the entry.
    StringName class_name = self.get_class();
    return enter(self, Where{class_name.str(), method}, self.is_extension_instance(), is_const, body,
                 error);
}

bool EngineBoundary::run_method(const Object& self, const StringName& class_name,
                                const StringName& method, bool borrows, bool is_const,
                                FunctionRef<void()> body, CallError* error) {
    return enter(self, Where{class_name.str(), method.str()}, borrows, is_const, body, error);
}

void EngineBoundary::report(std::string_view where, std::string_view message, std::string_view file,
                            int line) {
    OutputRecord record;
    record.level = OutputLevel::Error;
    // A where of "Node::_process" and a message of "bad index" give "Node::_process: bad index".
    record.message = fmt::format("{}: {}", where, message);
    record.file = std::string(file);
    record.line = line;
    record.function = std::string(where);
    push_output(std::move(record));
}

}  // namespace engine
