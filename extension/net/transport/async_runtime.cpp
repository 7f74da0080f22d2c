/*
 * Runs coroutine tasks on a pool of threads that all drive one io_context. The context and its
 * work guard exist before any thread starts, since a worker enters the context at once.
 * Destruction and failed construction both go through stop(), which leaves io_ empty to mark the
 * end.
 */
#include "extension/net/transport/async_runtime.hpp"

#include <algorithm>
#include <exception>

#include <asio/co_spawn.hpp>
#include <asio/strand.hpp>
#include <fmt/format.h>

#include "extension/net/transport/debug_log.hpp"

namespace vx {
namespace {

std::string exception_text(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace

AsyncRuntime::AsyncRuntime(std::size_t worker_threads) {
    if (worker_threads == 0) worker_threads = std::max(1u, std::thread::hardware_concurrency());
    io_.emplace(static_cast<int>(worker_threads));
    // Without the guard, run() would return as soon as no task is pending and the workers would
    // exit.
    work_.emplace(io_->get_executor());
    try {
        for (std::size_t i = 0; i < worker_threads; ++i) workers_.emplace_back([this] { run_worker(); });
    } catch (...) {
        // A throwing constructor gets no destructor call, and destroying a joinable std::thread
        // terminates the process, so the threads already started are joined here.
        stop();
        throw;
    }
    worker_count_ = worker_threads;
}

AsyncRuntime::~AsyncRuntime() { stop(); }

void AsyncRuntime::run_worker() {
    // A handler that throws must not take the worker (and the process) down.
    for (;;) {
        try {
            io_->run();
            return;
        } catch (...) {
            emit_debug(DebugLevel::kError,
                       fmt::format("runtime handler failed: {}", exception_text(std::current_exception())));
        }
    }
}

void AsyncRuntime::spawn(asio::awaitable<void> task) {
    if (!io_) return;
    asio::co_spawn(asio::make_strand(*io_), std::move(task), [](std::exception_ptr error) {
        if (error) {
            emit_debug(DebugLevel::kError, fmt::format("task ended by an exception: {}", exception_text(error)));
        }
    });
}

void AsyncRuntime::stop() {
    if (!io_) return;
    work_.reset();
    io_->stop();
    // The workers still use io_, so they are joined before it is reset.
    for (auto& worker : workers_) {
        if (worker.joinable()) worker.join();
    }
    workers_.clear();
    // Destroying the context destroys every task still pending on it.
    io_.reset();
}

}  // namespace vx
