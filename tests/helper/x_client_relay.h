// A relay for one X client's connection, from a display of its own to a real server, that lets a
// watcher see the traffic and hold the server's bytes back.
#pragma once

#include <cstddef>
#include <string>
#include <thread>

#include "helper/pipe.h"
#include "helper/x_display_listener.h"

namespace fensterlot::testing {

// Listens on a free display number (":900" and up), locked as an X server locks its own, and
// passes the first client that connects on to the server of `serverDisplay` (":N" or ":N.S"),
// byte for byte in both directions, on a thread of its own. When either end hangs up, the relay
// hangs up on the other. The constructor throws std::runtime_error when no display is free or
// `serverDisplay` names no local server.
class XClientRelay {
public:
    // What the relay tells of the traffic, on its thread, while the relay lives.
    class Watcher {
    public:
        virtual ~Watcher() = default;
        // The client has sent `size` bytes, now passed on to the server.
        virtual void FromClient(std::size_t size) = 0;
        // The same bytes, for a watcher that reads the client's requests; called just before FromClient.
        virtual void ClientBytes(const char* /*data*/, std::size_t /*size*/) {}
        // The server has sent these bytes; the first of them that the result counts reach the
        // client, and the rest never do.
        virtual std::size_t FromServer(const char* data, std::size_t size) = 0;
    };

    XClientRelay(const std::string& serverDisplay, Watcher& watcher);
    ~XClientRelay();
    XClientRelay(const XClientRelay&) = delete;
    XClientRelay& operator=(const XClientRelay&) = delete;

    // ":M", for the client's DISPLAY.
    const std::string& Display() const { return listener_.Display(); }

private:
    void Relay();

    Watcher& watcher_;
    std::string serverSocket_;
    DisplayListener listener_{1};
    Pipe stop_;
    std::thread thread_;
};

// Passes the bytes of one accepted connection, `client`, on to `server` and back, telling `watcher`
// as XClientRelay does, until either end hangs up or `stopFd` turns readable. Closes neither.
void RelayConnection(int client, int server, int stopFd, XClientRelay::Watcher& watcher);

}  // namespace fensterlot::testing
