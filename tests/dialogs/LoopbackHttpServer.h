#pragma once
// A small HTTP/1.1 server on the loopback interface for download tests: it
// answers GET requests from a table of paths (404 for any other path) and
// closes each connection after the answer.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class LoopbackHttpServer {
public:
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // The body served at a path such as "/SeverVersion.json".
    void Serve(const std::string& path, const std::string& body);
    // "http://127.0.0.1:<port>" + path.
    std::wstring Address(const std::string& path) const;
    int Requests() const { return m_requests; }

private:
    void Run();
    void Answer(unsigned socket);

    unsigned m_listener = ~0u;
    unsigned short m_port = 0;
    std::map<std::string, std::string> m_bodies;
    std::mutex m_lock;
    std::atomic<int> m_requests{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
