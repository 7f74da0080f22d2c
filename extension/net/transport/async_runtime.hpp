#pragma once

#include <cstddef>
#include <optional>
#include <thread>
#include <vector>

#include <asio/awaitable.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

namespace vx {

// The multi-threaded runtime the connection tasks run on: one asio
// io_context driven by a pool of worker threads. Each spawned task is
// detached and runs on a strand of its own, so a task's reader and writer
// never run at the same time and need no locks between them.
//
// Stopping (or destroying) the runtime ends every task where it stands:
// the workers are joined and the tasks' frames, with their sockets and
// channel ends, are destroyed. It must not be stopped from one of its own
// workers.
class AsyncRuntime {
public:
    // Zero worker threads means one per processor core. Throws
    // std::system_error when a worker thread cannot be started.
    explicit AsyncRuntime(std::size_t worker_threads = 0);
    ~AsyncRuntime();

    AsyncRuntime(const AsyncRuntime&) = delete;
    AsyncRuntime& operator=(const AsyncRuntime&) = delete;

    // Starts the task on a fresh strand. After stop() the task is dropped
    // without running.
    void spawn(asio::awaitable<void> task);

    // Idempotent.
    void stop();

    std::size_t worker_count() const { return worker_count_; }

private:
    void run_worker();

    std::optional<asio::io_context> io_;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_;
    std::vector<std::thread> workers_;
    std::size_t worker_count_ = 0;
};

}  // namespace vx
