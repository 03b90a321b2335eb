/*
 * Asks the X server about windows over a private xcb connection that is opened on first use and
 * kept. The public queries call connect first, because atom and property use the connection
 * unchecked. Properties come back as raw bytes, and a missing or unexpected one as an empty array,
 * which each query turns into its own "nothing" value: 0, false or an empty text.
 */
#include "ux11windows.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// WM_STATE value of an iconified window (ICCCM 4.1.3.1).
constexpr quint32 iconicState = 3;
// Upper bound of a property read, in 32-bit units.
constexpr quint32 propertyLimit = 1 << 16;

// Takes whole 4-byte units only: 10 bytes give two windows and the last 2 bytes are ignored.
// Copied with memcpy, as the bytes need not be aligned for a quint32.
QList<quint32> windowList(const QByteArray &data)
{
    QList<quint32> windows;
    for (int offset = 0; offset + 4 <= data.size(); offset += 4) {
        quint32 window;
        std::memcpy(&window, data.constData() + offset, 4);
        windows.append(window);
    }
    return windows;
}

}

UX11Windows::UX11Windows() = default;

UX11Windows::~UX11Windows()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool UX11Windows::connect()
{
    if (m_connection && !xcb_connection_has_error(m_connection))
        return true;
    // The connection has broken. Its atoms go with it, since their numbers hold only for the
    // server that gave them.
    if (m_connection) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        m_atoms.clear();
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even when it fails, and that too has to be released with
    // xcb_disconnect.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The display's screen number counts along the list of roots: with DISPLAY ":0.1" it is 1, so
    // one step is taken.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(connection);
        return false;
    }
    // Stored only once a root window is known; after a failure the member stays null and the next
    // call tries again.
    m_connection = connection;
    m_root = screens.data->root;
    return true;
}

quint32 UX11Windows::atom(const char *name)
{
    const auto known = m_atoms.constFind(name);
    if (known != m_atoms.constEnd())
        return *known;
    // The 1 means "only if it exists": the atom is looked up, never created, and an unknown name
    // gives XCB_ATOM_NONE.
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 1, uint16_t(std::strlen(name)), name), nullptr);
    const quint32 value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    // An atom nobody has created yet cannot be on any window; ask again later.
    if (value != XCB_ATOM_NONE)
        m_atoms.insert(name, value);
    return value;
}

QByteArray UX11Windows::property(quint32 window, quint32 property, quint32 type, int format)
{
    if (property == XCB_ATOM_NONE)
        return QByteArray();
    // Reads from the start, at most 65536 units of 4 bytes, that is 262144 bytes; anything beyond
    // is cut off.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, propertyLimit), nullptr);
    QByteArray value;
    // A missing property has type none. One of another type than asked for comes back without its
    // value, so it ends up empty as well.
    if (reply && reply->type != XCB_ATOM_NONE && reply->format == format) {
        const int bytes = xcb_get_property_value_length(reply);
        value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)), bytes);
    }
    std::free(reply);
    return value;
}

QList<quint32> UX11Windows::clientWindows()
{
    if (!connect())
        return {};
    // Both lists run bottom to top; callers want the topmost window first.
    QList<quint32> windows = windowList(
        property(m_root, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 32));
    if (windows.isEmpty()) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(
            m_connection, xcb_query_tree(m_connection, m_root), nullptr);
        if (tree) {
            const xcb_window_t *children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
                windows.append(children[i]);
        }
        std::free(tree);
    }
    std::reverse(windows.begin(), windows.end());
    return windows;
}

qint64 UX11Windows::processId(quint32 window)
{
    if (!connect())
        return 0;
    const QByteArray value = property(window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32);
    if (value.size() < 4)
        return 0;
    quint32 pid;
    std::memcpy(&pid, value.constData(), 4);
    return pid;
}

quint32 UX11Windows::owner(quint32 window)
{
    if (!connect())
        return 0;
    const QList<quint32> owners = windowList(property(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32));
    return owners.isEmpty() ? 0 : owners.first();
}

bool UX11Windows::isVisible(quint32 window)
{
    if (!connect())
        return false;
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (viewable)
        return true;
    // This property's type is an atom of the same name. If nobody has created it, property returns
    // nothing and the window counts as not visible.
    const quint32 wmState = atom("WM_STATE");
    const QByteArray state = property(window, wmState, wmState, 32);
    if (state.size() < 4)
        return false;
    // The state is the first 32-bit value of the property; whatever follows it is not looked at.
    quint32 value;
    std::memcpy(&value, state.constData(), 4);
    return value == iconicState;
}

QString UX11Windows::title(quint32 window)
{
    if (!connect())
        return QString();
    const QByteArray netName = property(window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8);
    if (!netName.isEmpty())
        return QString::fromUtf8(netName);
    // Any type is accepted here, as long as it is made of 8-bit units, and the bytes are read as
    // Latin-1.
    return QString::fromLatin1(property(window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 8));
}
