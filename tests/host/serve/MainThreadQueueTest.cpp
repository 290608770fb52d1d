// Work handed to the main thread: a request still waiting when the server stops is told it was
// not carried out, rather than given a broken promise.

#include "host/serve/MainThreadQueue.h"

#include "host/serve/RequestError.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <thread>

namespace bw::host {
namespace {

TEST(MainThreadQueue, ARequestWaitingAtTheStopIsToldItWasNotCarriedOut) {
    MainThreadQueue queue;
    bool ran = false;
    int status = 0;
    std::string message;
    std::thread caller([&] {
        try {
            queue.call([&] { ran = true; });
        } catch (const RequestError& e) {
            status = e.status();
            message = e.what();
        }
    });
    // Waits until the request is queued, then stops without running it.
    pollfd ready{queue.fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 30000), 1);
    queue.close();
    caller.join();
    EXPECT_FALSE(ran);
    EXPECT_EQ(status, 503);
    EXPECT_NE(message.find("was not carried out"), std::string::npos) << message;
    // And so is one that comes after.
    EXPECT_THROW(queue.call([] {}), RequestError);
}

} // namespace
} // namespace bw::host
