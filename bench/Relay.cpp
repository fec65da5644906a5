/*
 * Forwards TCP connections from a loopback port to the server's port, delaying each chunk it reads
 * by a fixed time in each direction. The thread's loop first sends every piece now due and finds
 * the nearest due time of those still held. It then waits in ppoll on the wake pipe, the listener
 * and both sockets of each link, reads whatever arrived and stamps it with now plus the delay, and
 * accepts new connections. A Link pairs two Directions over the same two sockets: up reads the
 * client and writes the server, down the reverse. A byte on the wake pipe ends the loop.
 */
#include "Relay.h"

#include "toolkit/core/Errors.h"

#include <QString>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <list>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace bench {

namespace {

// Monotonic time, so due times do not jump when the wall clock is set.
long long nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

// Non-blocking, so a full receiver makes send return EAGAIN instead of stalling every link.
// TCP_NODELAY lets small pieces leave at their due time instead of being held back to join later
// data.
void nonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// What one side sent, due at the other side at `due`; an empty piece with `end` passes the end of the
// stream on.
struct Piece {
    long long due;
    std::string data;
    bool end = false;
    // Bytes of `data` already sent, so a partial send resumes where it stopped.
    size_t written = 0;
};

struct Direction {
    int from = -1, to = -1;
    std::deque<Piece> pieces;
    bool readEnded = false;
    bool writeEnded = false;
    bool blocked = false; // the receiver's buffer is full: wait until it can take more
};

// Closing up.from and up.to closes each of the link's two sockets once: they are also down.to and
// down.from.
struct Link {
    Direction up, down; // client to server, server to client
    bool failed = false;
    ~Link() {
        close(up.from);
        close(up.to);
    }
};

// Passes on what is due; false when the link broke.
bool flush(Direction& d, long long now) {
    // Cleared on each call and set again only when this call's send cannot finish.
    d.blocked = false;
    // Every piece gets its arrival time plus the same delay, so due times only grow along the
    // queue, and stopping at the first piece not yet due is enough.
    while (!d.pieces.empty() && d.pieces.front().due <= now) {
        Piece& p = d.pieces.front();
        // The end of the stream becomes a half-close of the writing side, after all data queued
        // before it.
        if (p.end) {
            shutdown(d.to, SHUT_WR);
            d.writeEnded = true;
            d.pieces.pop_front();
            continue;
        }
        // With MSG_NOSIGNAL, a peer that has closed makes send fail instead of raising SIGPIPE;
        // that failure marks the link failed.
        const ssize_t n = send(d.to, p.data.data() + p.written, p.data.size() - p.written, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                d.blocked = true;
                return true;
            }
            return false;
        }
        p.written += size_t(n);
        // The kernel took only part of the piece: it stays at the front, and the caller asks poll
        // for POLLOUT.
        if (p.written < p.data.size()) {
            d.blocked = true;
            return true;
        }
        d.pieces.pop_front();
    }
    return true;
}

// Takes what arrived; false when the link broke.
bool take(Direction& d, long long due) {
    char buffer[65536];
    // One recv of up to 64 KiB per round; anything left stays in the socket, and poll reports it
    // again in the next round.
    const ssize_t n = recv(d.from, buffer, sizeof buffer, 0);
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK;
    Piece p{due, std::string(buffer, size_t(n))};
    // recv returning 0 means the peer closed its writing side. The empty piece carries that end
    // on, and readEnded stops polling this socket for input.
    p.end = n == 0;
    d.readEnded = p.end;
    d.pieces.push_back(std::move(p));
    return true;
}

} // namespace

// For example, a delayMs of 2.5 gives 2 500 000 ns.
Relay::Relay(int serverPort, double delayMs) : serverPort_(serverPort), delayNs_(long(delayMs * 1e6)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // The zeroed address has port 0, so the kernel picks a free port; getsockname reads it back
    // into `a`.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0 ||
        pipe(wake_) != 0)
        throw tk::DatabaseError(QStringLiteral("the relay cannot listen"));
    port_ = ntohs(a.sin_port);
    // The thread starts last, once the listener and the pipe it polls exist.
    thread_ = std::thread([this] { run(); });
}

Relay::~Relay() {
    const char stop = 's';
    // The byte wakes ppoll, and run returns. If the write fails, the thread may never wake, so it
    // is detached rather than joined.
    if (write(wake_[1], &stop, 1) != 1)
        thread_.detach();
    else if (thread_.joinable())
        thread_.join();
    close(listener_);
    close(wake_[0]);
    close(wake_[1]);
}

void Relay::run() {
    // A std::list keeps the other Links in place through erase and emplace_back. Erasing a Link
    // closes its sockets.
    std::list<Link> links;
    std::vector<pollfd> fds;
    for (;;) {
        long long now = nowNs();
        long long next = -1; // the nearest due time of a piece still held
        for (auto it = links.begin(); it != links.end();) {
            Link& l = *it;
            if (!flush(l.up, now) || !flush(l.down, now))
                l.failed = true;
            // A blocked direction waits for POLLOUT, not for a timeout; counting it would make
            // ppoll return at once again and again.
            for (const Direction* d : {&l.up, &l.down})
                if (!d->pieces.empty() && !d->blocked && (next < 0 || d->pieces.front().due < next))
                    next = d->pieces.front().due;
            // A link is dropped on failure, or once both directions have passed on the end of the
            // stream.
            if (l.failed || (l.up.writeEnded && l.down.writeEnded))
                it = links.erase(it);
            else
                ++it;
        }

        // Layout: [0] the wake pipe, [1] the listener, then two entries per link in list order,
        // client before server. The reading loop below walks the same order.
        fds.clear();
        fds.push_back({wake_[0], POLLIN, 0});
        fds.push_back({listener_, POLLIN, 0});
        for (Link& l : links) {
            // The client's socket reads upwards and writes downwards; the server's the other way.
            fds.push_back(
                {l.up.from, short((l.up.readEnded ? 0 : POLLIN) | (l.down.blocked ? POLLOUT : 0)), 0});
            fds.push_back(
                {l.down.from, short((l.down.readEnded ? 0 : POLLIN) | (l.up.blocked ? POLLOUT : 0)), 0});
        }
        // The timeout runs to the nearest due piece. For example, a piece due in 3.2 ms gives
        // tv_sec 0 and tv_nsec 3 200 000. With nothing held, ppoll waits for an event.
        timespec wait{};
        if (next >= 0) {
            const long long left = std::max(0LL, next - now);
            wait.tv_sec = time_t(left / 1000000000LL);
            wait.tv_nsec = long(left % 1000000000LL);
        }
        // EINTR only means a signal cut the wait short, and the loop goes on.
        if (ppoll(fds.data(), fds.size(), next >= 0 ? &wait : nullptr, nullptr) < 0 && errno != EINTR)
            return;
        if (fds[0].revents != 0)
            return;
        // A fresh time, so the delay counts from the moment a piece was read.
        now = nowNs();
        size_t i = 2;
        for (Link& l : links) {
            const short client = fds[i++].revents, server = fds[i++].revents;
            // POLLHUP and POLLERR also lead to recv, so a closed peer shows as 0 and a broken one
            // as an error.
            if ((client & (POLLIN | POLLHUP | POLLERR)) && !l.up.readEnded && !take(l.up, now + delayNs_))
                l.failed = true;
            if ((server & (POLLIN | POLLHUP | POLLERR)) && !l.down.readEnded && !take(l.down, now + delayNs_))
                l.failed = true;
        }
        // Accepting comes after the reads, so the links still match the fds indices read above.
        if (fds[1].revents & POLLIN) {
            const int client = accept(listener_, nullptr, nullptr);
            if (client < 0)
                continue;
            const int server = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(uint16_t(serverPort_));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // The connect blocks, since the socket is made non-blocking only afterwards. If the
            // server refuses, the client is closed, and its side sees the connection end.
            if (server < 0 || connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                close(client);
                if (server >= 0)
                    close(server);
                continue;
            }
            nonBlocking(client);
            nonBlocking(server);
            Link& l = links.emplace_back();
            l.up.from = l.down.to = client;
            l.up.to = l.down.from = server;
        }
    }
}

} // namespace bench
