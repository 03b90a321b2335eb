#pragma once

#include <QQmlAbstractUrlInterceptor>
#include <QUrl>

// Once switched on, loads the probe page in place of every page the frame
// wires; the Loader's source still reads as the page's own address.
class PageProbeInterceptor : public QQmlAbstractUrlInterceptor
{
public:
    explicit PageProbeInterceptor(const QUrl &probe);

    void setEnabled(bool enabled) { m_enabled = enabled; }
    QUrl intercept(const QUrl &url, DataType type) override;

private:
    QUrl m_probe;
    bool m_enabled = false;
};
