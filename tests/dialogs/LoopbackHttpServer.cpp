#include "LoopbackHttpServer.h"

#include <winsock2.h>
#include <ws2tcpip.h>

LoopbackHttpServer::LoopbackHttpServer()
{
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int length = sizeof address;
    // sin_port was left at zero, so bind picked a free port. It is read back here for Address to
    // use.
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    listen(listener, 8);
    m_listener = static_cast<unsigned>(listener);
    m_port = ntohs(address.sin_port);
    // The thread starts last because Run reads m_listener at once.
    m_thread = std::thread([this] { Run(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    m_stop = true;
    // Closing the socket makes a blocked accept fail, which ends Run. Without it the join could
    // wait forever.
    closesocket(static_cast<SOCKET>(m_listener));
    m_thread.join();
    WSACleanup();
}

void LoopbackHttpServer::Serve(const std::string& path, const std::string& body)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_bodies[path] = body;
}

std::wstring LoopbackHttpServer::Address(const std::string& path) const
{
    const std::string address = "http://127.0.0.1:" + std::to_string(m_port) + path;
    return std::wstring(address.begin(), address.end());
}

void LoopbackHttpServer::Run()
{
    while (!m_stop) {
        const SOCKET client = accept(static_cast<SOCKET>(m_listener), nullptr, nullptr);
        if (client == INVALID_SOCKET)
            return;
        Answer(static_cast<unsigned>(client));
        closesocket(client);
    }
}

void LoopbackHttpServer::Answer(unsigned socketValue)
{
    const auto client = static_cast<SOCKET>(socketValue);
    std::string request;
    char buffer[1024];
    // The blank line that ends the headers may arrive split over several reads, so the whole text
    // gathered so far is searched each time.
    while (request.find("\r\n\r\n") == std::string::npos) {
        const int got = recv(client, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        request.append(buffer, static_cast<size_t>(got));
    }
    // Counted before the lookup, so requests answered with 404 count too.
    ++m_requests;
    // For "GET /a.json HTTP/1.1" start is 4 and the next space is at 11, which gives the 7
    // characters "/a.json".
    const size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    std::string status = "404 Not Found", body = "missing";
    {
        // The body is copied under the lock, so a slow client does not hold up Serve during the
        // sending below.
        std::lock_guard<std::mutex> guard(m_lock);
        if (auto it = m_bodies.find(path); it != m_bodies.end()) {
            status = "200 OK";
            body = it->second;
        }
    }
    const std::string answer = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                               "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n" + body;
    size_t sent = 0;
    // send may take only part of the data, so the loop goes on from the first unsent byte.
    while (sent < answer.size()) {
        const int put = send(client, answer.data() + sent, static_cast<int>(answer.size() - sent), 0);
        if (put <= 0)
            return;
        sent += static_cast<size_t>(put);
    }
    shutdown(client, SD_SEND);
}
