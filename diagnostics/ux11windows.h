#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

struct xcb_connection_t;

// The top-level client windows of the X display and the facts about them
// that the remote-support capture needs. Holds a connection of its own, so it
// works whatever platform plugin the application itself uses; without an X
// display it lists nothing.
class UX11Windows
{
public:
    UX11Windows();
    ~UX11Windows();
    UX11Windows(const UX11Windows &) = delete;
    UX11Windows &operator=(const UX11Windows &) = delete;

    // Client windows, topmost first: the window manager's stacking list when
    // there is one, else the root's children.
    QList<quint32> clientWindows();
    // _NET_WM_PID, 0 when the window does not name its process.
    qint64 processId(quint32 window);
    // WM_TRANSIENT_FOR, 0 when the window has no owner.
    quint32 owner(quint32 window);
    // Viewable, or iconified (which still counts as a shown window).
    bool isVisible(quint32 window);
    // _NET_WM_NAME, else WM_NAME.
    QString title(quint32 window);

private:
    bool connect();
    quint32 atom(const char *name);
    QByteArray property(quint32 window, quint32 property, quint32 type, int format);

    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    QHash<QByteArray, quint32> m_atoms;
};
