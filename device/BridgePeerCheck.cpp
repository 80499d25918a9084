/*
 * Finds out who listens on a loopback port and how many connections lead to it, from snapshots of
 * the system's TCP tables. ReadTcpTable fetches a raw table, the two lookups filter its rows by
 * address and port, and AllListenersAre judges the owners found. winsock2.h has to precede the
 * header that includes windows.h, whose older socket declarations would clash with it.
 */
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>

#include "device/BridgePeerCheck.h"

#include <algorithm>

namespace {

// Reads one TCP table of the given address family and kind; empty on failure.
std::vector<unsigned char> ReadTcpTable(ULONG family, TCP_TABLE_CLASS kind)
{
    std::vector<unsigned char> buffer;
    DWORD size = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        // The first call passes no buffer and learns the needed size; later calls repeat with a
        // larger buffer while the table outgrows it.
        DWORD rc = GetExtendedTcpTable(buffer.empty() ? nullptr : buffer.data(), &size, FALSE,
                                       family, kind, 0);
        if (rc == NO_ERROR)
            return buffer;
        if (rc != ERROR_INSUFFICIENT_BUFFER)
            break;
        buffer.assign(size + 1024, 0);  // the table may grow between the two calls
        size = static_cast<DWORD>(buffer.size());
    }
    return {};
}

// The port sits in the low 16 bits in network order: 40523 (0x9E4B) reads as 0x4B9E on a
// little-endian machine until ntohs swaps it. The mask drops the upper bits, which may hold
// anything.
uint16_t TablePort(DWORD networkOrderPort)
{
    return ntohs(static_cast<u_short>(networkOrderPort & 0xFFFF));
}

} // namespace

std::vector<DWORD> LoopbackListenerProcessIds(uint16_t port)
{
    std::vector<DWORD> owners;

    std::vector<unsigned char> v4 = ReadTcpTable(AF_INET, TCP_TABLE_OWNER_PID_LISTENER);
    if (!v4.empty()) {
        const auto* table = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(v4.data());
        for (DWORD i = 0; i < table->dwNumEntries; ++i) {
            const MIB_TCPROW_OWNER_PID& row = table->table[i];
            const DWORD address = ntohl(row.dwLocalAddr);
            const bool reachable = address == INADDR_ANY || (address >> 24) == 127;
            if (reachable && TablePort(row.dwLocalPort) == port)
                owners.push_back(row.dwOwningPid);
        }
    }

    // A dual-stack socket bound to the IPv6 any address takes IPv4 loopback
    // connections too.
    std::vector<unsigned char> v6 = ReadTcpTable(AF_INET6, TCP_TABLE_OWNER_PID_LISTENER);
    if (!v6.empty()) {
        const auto* table = reinterpret_cast<const MIB_TCP6TABLE_OWNER_PID*>(v6.data());
        for (DWORD i = 0; i < table->dwNumEntries; ++i) {
            const MIB_TCP6ROW_OWNER_PID& row = table->table[i];
            const bool any = std::all_of(std::begin(row.ucLocalAddr), std::end(row.ucLocalAddr),
                                         [](UCHAR b) { return b == 0; });
            if (any && TablePort(row.dwLocalPort) == port)
                owners.push_back(row.dwOwningPid);
        }
    }
    // A process listening on both families appears twice, which AllListenersAre accepts.
    return owners;
}

std::optional<size_t> LoopbackConnectionsTo(uint16_t port)
{
    const std::vector<unsigned char> buffer = ReadTcpTable(AF_INET, TCP_TABLE_BASIC_CONNECTIONS);
    if (buffer.empty())
        return std::nullopt;
    const auto* table = reinterpret_cast<const MIB_TCPTABLE*>(buffer.data());
    size_t connections = 0;
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const MIB_TCPROW& row = table->table[i];
        // Both ends of a loopback connection have a row; matching the remote port counts just the
        // connecting end.
        if (row.dwState == MIB_TCP_STATE_ESTAB && (ntohl(row.dwRemoteAddr) >> 24) == 127 &&
            TablePort(row.dwRemotePort) == port)
            ++connections;
    }
    return connections;
}

bool AllListenersAre(const std::vector<DWORD>& owners, DWORD processId)
{
    // all_of is true for an empty list, hence the separate test. For process 12, {12, 12} passes
    // and {12, 40} fails.
    return processId != 0 && !owners.empty() &&
           std::all_of(owners.begin(), owners.end(), [&](DWORD pid) { return pid == processId; });
}
