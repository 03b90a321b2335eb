/*
 * Asks the kernel single questions over a netlink socket: which interface a route uses, and what
 * kind a link is. Each public method builds a zeroed request and passes it to ask, which opens a
 * socket for that one exchange and hands the answer to a lambda. The lambda walks the attributes
 * and copies out the value it wants. A failed exchange leaves the result at its starting value, 0
 * or empty.
 */
#include "ulinuxnetlink.h"

#include <cstring>
#include <functional>

#include <arpa/inet.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// A request of one fixed header and at most one attribute.
template <typename Header>
struct Request
{
    nlmsghdr message;
    Header header;
    // Room for the attribute that addAttribute writes behind the header. Its header and data must
    // fit in here; an IPv4 address takes 4 + 4 bytes.
    char attributes[64];
};

template <typename Header>
Request<Header> request(quint16 type)
{
    Request<Header> result;
    // The whole request is zeroed so that header fields no caller sets reach the kernel as 0 and
    // not as stray memory.
    std::memset(&result, 0, sizeof result);
    result.message.nlmsg_len = NLMSG_LENGTH(sizeof(Header));
    result.message.nlmsg_type = type;
    result.message.nlmsg_flags = NLM_F_REQUEST;
    return result;
}

template <typename Header>
void addAttribute(Request<Header> &request, quint16 type, const void *data, int size)
{
    // The attribute starts at the aligned end of the message so far, and the length then grows to
    // include it. A route request is 16 + 12 = 28 bytes long, so the address attribute goes to
    // offset 28 and the length becomes 36.
    auto *attribute = reinterpret_cast<rtattr *>(reinterpret_cast<char *>(&request)
                                                 + NLMSG_ALIGN(request.message.nlmsg_len));
    attribute->rta_type = type;
    attribute->rta_len = RTA_LENGTH(size);
    std::memcpy(RTA_DATA(attribute), data, size_t(size));
    request.message.nlmsg_len = NLMSG_ALIGN(request.message.nlmsg_len) + RTA_LENGTH(size);
}

// Sends the request and hands the kernel's one answer of the expected type
// to the reader; false for an error answer or none.
bool ask(nlmsghdr *message, quint16 answerType, const std::function<void(const nlmsghdr *)> &read)
{
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0)
        return false;
    // Without a limit, recv could block for good if no answer came. On timeout it returns -1, the
    // loop below is skipped and the result is false.
    const timeval patience{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    sockaddr_nl kernel;
    std::memset(&kernel, 0, sizeof kernel);
    kernel.nl_family = AF_NETLINK;
    // One buffer per thread, kept off the stack and reused by the next call. A reader must
    // therefore copy what it needs before it returns, and must not call ask itself.
    alignas(nlmsghdr) static thread_local char buffer[32768];
    ssize_t length = -1;
    if (::sendto(fd, message, message->nlmsg_len, 0, reinterpret_cast<sockaddr *>(&kernel), sizeof kernel)
        == ssize_t(message->nlmsg_len))
        length = ::recv(fd, buffer, sizeof buffer, 0);
    ::close(fd);
    for (auto *answer = reinterpret_cast<const nlmsghdr *>(buffer); length > 0 && NLMSG_OK(answer, length);
         answer = NLMSG_NEXT(answer, length)) {
        // Only the first message is looked at. An error answer has a type of its own, so it ends
        // here too.
        if (answer->nlmsg_type != answerType)
            return false;
        read(answer);
        return true;
    }
    return false;
}

// Calls visit for each attribute in the block.
void attributes(const rtattr *first, int length, const std::function<void(const rtattr *)> &visit)
{
    // RTA_NEXT also reduces length, so the walk stops once the rest cannot hold a whole attribute.
    for (const rtattr *attribute = first; RTA_OK(attribute, length); attribute = RTA_NEXT(attribute, length))
        visit(attribute);
}

} // namespace

uint ULinuxNetlink::routeInterface(const QString &ipv4Address)
{
    in_addr destination;
    if (::inet_pton(AF_INET, ipv4Address.toLatin1().constData(), &destination) != 1)
        return 0;
    auto route = request<rtmsg>(RTM_GETROUTE);
    route.header.rtm_family = AF_INET;
    // All 32 bits count, so the question is about this single address and not a network.
    route.header.rtm_dst_len = 32;
    addAttribute(route, RTA_DST, &destination, sizeof destination);
    // Stays 0 when the exchange fails or the answer names no outgoing interface, so the result of
    // ask need not be looked at.
    uint index = 0;
    ask(&route.message, RTM_NEWROUTE, [&index](const nlmsghdr *answer) {
        const auto *header = static_cast<const rtmsg *>(NLMSG_DATA(answer));
        attributes(RTM_RTA(header), int(RTM_PAYLOAD(answer)), [&index](const rtattr *attribute) {
            if (attribute->rta_type == RTA_OIF && RTA_PAYLOAD(attribute) >= sizeof(quint32))
                std::memcpy(&index, RTA_DATA(attribute), sizeof(quint32));
        });
    });
    return index;
}

QString ULinuxNetlink::linkKind(uint index)
{
    auto link = request<ifinfomsg>(RTM_GETLINK);
    link.header.ifi_family = AF_UNSPEC;
    link.header.ifi_index = int(index);
    QString kind;
    ask(&link.message, RTM_NEWLINK, [&kind](const nlmsghdr *answer) {
        const auto *header = static_cast<const ifinfomsg *>(NLMSG_DATA(answer));
        attributes(IFLA_RTA(header), int(IFLA_PAYLOAD(answer)), [&kind](const rtattr *attribute) {
            if (attribute->rta_type != IFLA_LINKINFO)
                return;
            // The link information is itself a block of attributes, and the kind sits one level
            // down.
            attributes(static_cast<const rtattr *>(RTA_DATA(attribute)), int(RTA_PAYLOAD(attribute)),
                       [&kind](const rtattr *info) {
                           // The length is bounded by the payload and ends at a zero byte, so the
                           // read stays inside the attribute and the terminator does not end up in
                           // the text.
                           if (info->rta_type == IFLA_INFO_KIND)
                               kind = QString::fromLatin1(static_cast<const char *>(RTA_DATA(info)),
                                                          int(qstrnlen(static_cast<const char *>(RTA_DATA(info)),
                                                                       RTA_PAYLOAD(info))));
                       });
        });
    });
    return kind;
}
