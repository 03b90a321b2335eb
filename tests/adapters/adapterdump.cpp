// Prints what the adapter functions read on this machine, as JSON, for
// tests that run it inside a network namespace. "--connect N" first opens N
// loopback TCP connections, which stay open until it exits.
#include "networkadapterinfo.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Opens count connections from this process to itself over loopback and gives false at the first
// call that fails. The descriptors stay open, since closing either end would take a connection out
// of the established state that main() counts.
static bool openLoopbackConnections(int count)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The zeroed address asks for port 0, so the kernel picks a free one; getsockname() writes it
    // back into address, where connect() needs it.
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr *>(&address), length) != 0
        || listen(listener, count) != 0 || getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return false;
    for (int i = 0; i < count; ++i) {
        const int client = socket(AF_INET, SOCK_STREAM, 0);
        // The kernel completes a loopback connection from the listener's backlog, so connect()
        // returns before accept() is called and one thread can serve both ends.
        if (client < 0 || ::connect(client, reinterpret_cast<sockaddr *>(&address), length) != 0
            || accept(listener, nullptr, nullptr) < 0)
            return false;
    }
    return true;
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const int connectIndex = arguments.indexOf(QStringLiteral("--connect"));
    // A missing number reads as 0 and opens nothing. This runs first so that the connections exist
    // when they are counted.
    if (connectIndex > 0 && !openLoopbackConnections(arguments.value(connectIndex + 1).toInt()))
        return 2;

    QList<NetworkAdapterInfo> adapters;
    QJsonObject result;
    // The call also fills adapters, so it has to come before the loop.
    result.insert(QStringLiteral("listed"), listNetworkAdapters(adapters));
    QJsonArray list;
    for (const NetworkAdapterInfo &adapter : qAsConst(adapters)) {
        // The casts are needed because QJsonValue has no constructor for uint and the call would
        // be ambiguous.
        list.append(QJsonObject{
            {QStringLiteral("friendlyName"), adapter.friendlyName},
            {QStringLiteral("index"), int(adapter.index)},
            {QStringLiteral("hardwareAddress"), adapter.hardwareAddress},
            {QStringLiteral("type"), int(adapter.type)},
            {QStringLiteral("ipAddress"), adapter.ipAddress},
            {QStringLiteral("ipMask"), adapter.ipMask},
            {QStringLiteral("gateway"), adapter.gateway},
            {QStringLiteral("dnsStatic"), adapter.dnsStatic},
            {QStringLiteral("preferredDns"), adapter.preferredDns},
            {QStringLiteral("alternateDns"), adapter.alternateDns},
        });
    }
    result.insert(QStringLiteral("adapters"), list);
    NetworkAdapterInfo current;
    // Linux numbers its links from 1, so -1 cannot be mistaken for an adapter.
    result.insert(QStringLiteral("current"), currentNetworkAdapter(current) ? int(current.index) : -1);
    result.insert(QStringLiteral("tcp"), int(establishedTcpConnectionCount()));
    std::fputs(QJsonDocument(result).toJson(QJsonDocument::Compact).constData(), stdout);
    return 0;
}
