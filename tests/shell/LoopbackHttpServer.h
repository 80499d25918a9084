/*
 * Listens on a port picked by the system and answers connections one at a time on a background
 * thread. The constructor opens the listener before starting that thread, so BaseUrl is usable at
 * once. Run accepts, Serve reads, records and answers; a client that sends nothing holds up the
 * next ones. The stop flag ends both loops, and the destructor joins the thread before it closes
 * the sockets.
 */
#pragma once
// A one-answer HTTP server on 127.0.0.1 for tests: every request gets the same
// status line and body, or (silent) no answer at all while the connection
// stays open. The request lines are recorded.
#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttpServer {
public:
    // `status` 0 answers nothing.
    LoopbackHttpServer(int status, std::string body, std::string extraHeaders = {})
        : m_status(status), m_body(std::move(body)), m_extraHeaders(std::move(extraHeaders))
    {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        // The zeroed address leaves the port at 0, which makes bind pick a free one; getsockname
        // reads it back below.
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_listener, 8);
        int len = sizeof addr;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Run(); });
    }

    ~LoopbackHttpServer()
    {
        m_stop = true;
        // After the join nothing else touches m_held, which is why that list needs no lock.
        m_thread.join();
        for (SOCKET s : m_held)
            closesocket(s);
        closesocket(m_listener);
        WSACleanup();
    }

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

    std::vector<std::string> RequestLines() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_requestLines;
    }

private:
    // True also when the peer has closed, and recv then returns 0. Timeout and error both give
    // false. The wait must stay below 1000000, since the seconds part is 0.
    static bool Readable(SOCKET s, long microseconds)
    {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(s, &set);
        timeval wait = {0, microseconds};
        return select(0, &set, nullptr, nullptr, &wait) > 0;
    }

    void Run()
    {
        while (!m_stop) {
            // Waits 20 ms at most, so a stop request is noticed soon even when no client comes.
            if (!Readable(m_listener, 20000))
                continue;
            SOCKET client = accept(m_listener, nullptr, nullptr);
            if (client == INVALID_SOCKET)
                continue;
            Serve(client);
        }
    }

    void Serve(SOCKET client)
    {
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos && !m_stop) {
            if (!Readable(client, 20000))
                continue;
            const int got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, got);
        }
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // Without a line end the whole text is recorded, which is empty if the client left
            // without sending.
            m_requestLines.push_back(request.substr(0, request.find("\r\n")));
        }
        if (m_status == 0) {
            m_held.push_back(client);  // never answered, closed at the end
            return;
        }
        // m_extraHeaders goes in as it is, so each header in it must end with its own line break.
        const std::string answer = "HTTP/1.1 " + std::to_string(m_status) + " Test\r\nContent-Type: application/json\r\n" +
                                   m_extraHeaders + "Content-Length: " + std::to_string(m_body.size()) +
                                   "\r\nConnection: close\r\n\r\n" + m_body;
        send(client, answer.data(), static_cast<int>(answer.size()), 0);
        shutdown(client, SD_SEND);
        closesocket(client);
    }

    int m_status;
    std::string m_body;
    std::string m_extraHeaders;
    SOCKET m_listener = INVALID_SOCKET;
    unsigned short m_port = 0;
    std::atomic<bool> m_stop{false};
    std::vector<SOCKET> m_held;
    mutable std::mutex m_lock;
    std::vector<std::string> m_requestLines;
    std::thread m_thread;
};
