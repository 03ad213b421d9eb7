// The sway backend over a socket of the test's own that serves a tree the test sets: no sway needed.
#pragma once

#include <unistd.h>

#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "fake_sway_server.h"
#include "sway_fixture.h"
#include "winops/sway/sway_ipc.h"
#include "winops/sway/sway_window_system.h"

namespace winops::sway::testing {

// The node `id` of a tree's JSON, wherever it lies; null if none.
inline nlohmann::json* NodeOf(nlohmann::json& node, int id) {
    if (node.value("id", 0) == id) return &node;
    for (const char* list : {"nodes", "floating_nodes"})
        if (node.contains(list))
            for (nlohmann::json& child : node[list])
                if (nlohmann::json* found = NodeOf(child, id)) return found;
    return nullptr;
}

// Serves get_tree with the JSON set last (the fixture's at first, view 9 this process's), and
// takes subscriptions.
class ServedTree {
public:
    ServedTree()
        : json_(FixtureTree(getpid())), server_([this](std::uint32_t type, const std::string&) {
              const std::lock_guard<std::mutex> lock(mutex_);
              if (type == kSubscribe) return FakeSwayServer::Reply{Frame(type, R"({"success":true})")};
              return FakeSwayServer::Reply{Frame(type, type == kGetTree ? json_ : "[]")};
          }) {}

    void Set(std::string json) {
        const std::lock_guard<std::mutex> lock(mutex_);
        json_ = std::move(json);
    }
    FakeSwayServer& server() { return server_; }

    // A backend on this socket, with the event subscription or without.
    std::unique_ptr<SwayWindowSystem> Open(Overlay* overlay = nullptr, PointerDelivery* delivery = nullptr,
                                           bool subscribed = true) {
        return std::make_unique<SwayWindowSystem>(SwayIpc::Connect(server_.Path()),
                                                  subscribed ? SwayEvents::Subscribe(server_.Path()) : nullptr,
                                                  overlay, delivery);
    }

private:
    std::mutex mutex_;
    std::string json_;
    FakeSwayServer server_;  // last: its threads end before the tree goes
};

}  // namespace winops::sway::testing
