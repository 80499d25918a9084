// ZeroMQ over the loopback interface, as the bridge link uses it.
#include <gtest/gtest.h>
#include <zmq.hpp>

#include <chrono>
#include <string>
#include <thread>

// Runs a request-reply and a publish-subscribe exchange over loopback TCP within one process. Each
// test binds one socket to a port the system picks and connects the other to the endpoint it reads
// back.
TEST(ZmqLoopback, RequestReplyRoundTrip)
{
    zmq::context_t server(1), client(1);
    zmq::socket_t rep(server, zmq::socket_type::rep);
    rep.bind("tcp://127.0.0.1:*");
    const std::string endpoint = rep.get(zmq::sockopt::last_endpoint);

    zmq::socket_t req(client, zmq::socket_type::req);
    // Zero linger drops unsent messages on close, so destroying the context cannot hang on them.
    req.set(zmq::sockopt::linger, 0);
    req.connect(endpoint);

    // recv blocks until the request arrives, so the replying side runs in its own thread. ZeroMQ
    // sockets are not thread-safe, so the main thread leaves rep alone until the join.
    std::thread peer([&] {
        zmq::message_t msg;
        ASSERT_TRUE(rep.recv(msg));
        std::string reply = "echo:" + msg.to_string();
        rep.send(zmq::buffer(reply));
    });
    req.send(zmq::buffer(std::string(R"({"OperationCode":4})")));
    zmq::message_t answer;
    ASSERT_TRUE(req.recv(answer));
    peer.join();
    EXPECT_EQ(answer.to_string(), R"(echo:{"OperationCode":4})");
}

TEST(ZmqLoopback, PublishSubscribeFiltersByTopic)
{
    zmq::context_t ctx(1);
    zmq::socket_t pub(ctx, zmq::socket_type::pub);
    pub.set(zmq::sockopt::linger, 0);
    pub.bind("tcp://127.0.0.1:*");
    zmq::socket_t sub(ctx, zmq::socket_type::sub);
    sub.set(zmq::sockopt::linger, 0);
    // With 200 ms for each receive, the 50 rounds below end after about ten seconds even if
    // nothing arrives.
    sub.set(zmq::sockopt::rcvtimeo, 200);
    sub.connect(pub.get(zmq::sockopt::last_endpoint));
    sub.set(zmq::sockopt::subscribe, "DIVIVO");

    // A subscription takes a moment to reach the publisher: publish until seen.
    zmq::message_t topic, body;
    bool received = false;
    for (int i = 0; i < 50 && !received; ++i) {
        // The unwanted topic goes out first in each round, so a filter that let it through would
        // fail the topic check.
        pub.send(zmq::buffer(std::string("OTHER")), zmq::send_flags::sndmore);
        pub.send(zmq::buffer(std::string("ignored")));
        pub.send(zmq::buffer(std::string("DIVIVO")), zmq::send_flags::sndmore);
        pub.send(zmq::buffer(std::string(R"({"StatusCode":1024})")));
        received = sub.recv(topic).has_value();
    }
    ASSERT_TRUE(received);
    EXPECT_EQ(topic.to_string(), "DIVIVO");
    ASSERT_TRUE(topic.more());
    // ZeroMQ delivers the parts of a message together, so the body is already there.
    ASSERT_TRUE(sub.recv(body));
    EXPECT_EQ(body.to_string(), R"({"StatusCode":1024})");
}
