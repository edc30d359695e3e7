/*
 * Runs callables one by one on a worker thread while the caller waits for the result. run() queues
 * the callable and sleeps on done_; loop() takes it, runs it with the mutex released and counts it
 * as finished.
 */
#include "platform/ads_sdk/SdkEventThread.h"

#include <exception>
#include <string>
#include <system_error>

#include "platform/core/Log.h"

namespace curbside {

SdkEventThread::SdkEventThread() {
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
    // On failure worker_ stays unjoinable, which is what inPlace() tests.
    try {
        worker_ = std::thread([this] { loop(); });
    } catch (const std::system_error& e) {
        Log::warning(std::string("no thread for advertising events, running them in place: ") + e.what());
    }
#endif
}

SdkEventThread::~SdkEventThread() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex so the worker cannot miss it between its check and its wait.
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void SdkEventThread::run(std::function<void()> fn) {
    if (inPlace()) {
        fn();
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    queue_.push_back(std::move(fn));
    // Callables finish in queue order, so the third one's caller waits until finished_ reaches 3.
    const uint64_t mine = ++queued_;
    wake_.notify_one();
    done_.wait(lock, [&] { return finished_ >= mine; });
}

void SdkEventThread::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, nothing left
        std::function<void()> fn = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        try {
            fn();
        } catch (const std::exception& e) {
            // An SDK thread that dies takes the app with it; report and go on.
            Log::error(std::string("advertising event handler threw: ") + e.what());
        }
        lock.lock();
        // Also reached after a caught exception, or the caller in run() would never wake.
        ++finished_;
        done_.notify_all();
    }
}

}  // namespace curbside
