#pragma once

// A TCP forwarder on a thread of its own: it accepts on a port of 127.0.0.1 and passes each connection on
// to the database server, holding every piece it reads for a fixed time in each direction. It stands for a
// clinic's network where the kernel offers no delaying queue of its own.

#include <atomic>
#include <memory>
#include <thread>

namespace bench {

class Relay {
public:
    // Listens on a free port and forwards to 127.0.0.1:`serverPort`, `delayMs` each way.
    Relay(int serverPort, double delayMs);
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    int port() const { return port_; }

private:
    void run();

    int serverPort_;
    long delayNs_;
    int listener_ = -1;
    int wake_[2] = {-1, -1}; // written to stop the thread
    int port_ = 0;
    std::thread thread_;
};

} // namespace bench
