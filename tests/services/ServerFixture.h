#pragma once
// A test that talks to its own loopback server; skipped, with the reason, when
// Apache is not installed.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "net/HttpClient.h"
#include "services/LocalServer.h"

namespace spider_test {

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (LocalServer::ApacheBinary().empty())
            GTEST_SKIP() << "apache2 is not installed (scripts/install-deps.sh installs it): no local server";
        ASSERT_TRUE(server.Start()) << server.error;
    }

    // Hands out finished transfers, as the frame loop does, until `done` holds
    // or the client has nothing left (at most 20 s of waiting).
    static bool Pump(Spider::net::HttpClient& client, const std::function<bool()>& done = nullptr) {
        for (int i = 0; i < 2000; ++i) {
            client.Deliver();
            if (done ? done() : client.Idle()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    LocalServer server;
};

}  // namespace spider_test
