#pragma once

#include <QQmlAbstractUrlInterceptor>
#include <QUrl>

// Once switched on, loads the probe page in place of every page the frame
// wires; the Loader's source still reads as the page's own address. Every
// other address goes on to the program's own interceptor, next.
class PageProbeInterceptor : public QQmlAbstractUrlInterceptor
{
public:
    PageProbeInterceptor(const QUrl &probe, QQmlAbstractUrlInterceptor *next);

    void setEnabled(bool enabled) { m_enabled = enabled; }
    QUrl intercept(const QUrl &url, DataType type) override;

private:
    QUrl m_probe;
    QQmlAbstractUrlInterceptor *m_next;
    bool m_enabled = false;
};
