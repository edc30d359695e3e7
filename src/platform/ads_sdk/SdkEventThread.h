#pragma once
// The thread an advertising SDK raises its events on, as network A's does on
// a device. The service hands it each event and waits until it has run, so a
// run stays repeatable while the handlers still really run off the main
// thread; whoever subscribes must hand the work back (Engine::postToMainThread).
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace curbside {

class SdkEventThread {
public:
    SdkEventThread();
    ~SdkEventThread();
    SdkEventThread(const SdkEventThread&) = delete;
    SdkEventThread& operator=(const SdkEventThread&) = delete;

    /// Runs `fn` on the SDK thread and returns once it has run.
    void run(std::function<void()> fn);
    std::thread::id id() const { return worker_.get_id(); }
    /// A platform without threads (a browser build without them) runs the
    /// events in place; subscribers hand them over all the same.
    bool inPlace() const { return !worker_.joinable(); }

private:
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<std::function<void()>> queue_;
    uint64_t queued_ = 0, finished_ = 0;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace curbside
