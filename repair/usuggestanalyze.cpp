/*
 * Holds one suggested change as observable properties. A payload element passes through setMap(),
 * which checks it as a whole, then setValue(), which picks the setter by key; setters signal only
 * real changes. The outcome of the DNS process arrives separately and becomes the setting status.
 */
#include "usuggestanalyze.h"

#include "ujsonpaser.h"

USuggestAnalyze::USuggestAnalyze(QObject *parent)
    : QObject(parent)
{
}

USuggestAnalyze::USuggestAnalyze(const QVariantMap &element, QObject *parent)
    : QObject(parent)
{
    // The result is dropped: an element that lacks a required key leaves all four texts empty.
    setMap(element);
}

USuggestAnalyze::USuggestAnalyze(const QVariant &element, QObject *parent)
    : QObject(parent)
{
    setMap(element);
}

bool USuggestAnalyze::setMap(const QVariant &element)
{
    if (element.isNull() || !element.canConvert<QVariantMap>())
        return false;
    // toMap() selects the QVariantMap overload, so this does not call itself.
    return setMap(element.toMap());
}

bool USuggestAnalyze::setMap(const QVariantMap &element)
{
    // All keys are checked before any value is set, so a refused element changes nothing. Only
    // presence counts; an empty value passes.
    for (const char *key : {"type", "name", "preferred", "alternate"}) {
        if (!element.contains(QLatin1String(key)))
            return false;
    }
    for (auto it = element.cbegin(); it != element.cend(); ++it) {
        // A value with no text form, such as a nested map, is skipped and its property keeps the
        // former text.
        if (it.value().canConvert<QString>())
            setValue(it.key(), UJsonPaser::toText(it.value()));
    }
    return true;
}

// Other keys are ignored, so extra members of an element do no harm.
void USuggestAnalyze::setValue(const QString &key, const QString &text)
{
    if (key == QLatin1String("type"))
        setType(text);
    else if (key == QLatin1String("name"))
        setName(text);
    else if (key == QLatin1String("preferred"))
        setPreferred(text);
    else if (key == QLatin1String("alternate"))
        setAlternate(text);
}

bool USuggestAnalyze::isSame(const USuggestAnalyze &other) const
{
    // Status and request are left out, so a fresh copy still equals a suggestion already acted on.
    return m_type == other.m_type && m_name == other.m_name
        && m_preferred == other.m_preferred && m_alternate == other.m_alternate;
}

void USuggestAnalyze::setType(const QString &type)
{
    if (m_type == type)
        return;
    m_type = type;
    emit typeChanged(m_type);
}

void USuggestAnalyze::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged(m_name);
}

void USuggestAnalyze::setPreferred(const QString &preferred)
{
    if (m_preferred == preferred)
        return;
    m_preferred = preferred;
    emit preferredChanged(m_preferred);
}

void USuggestAnalyze::setAlternate(const QString &alternate)
{
    if (m_alternate == alternate)
        return;
    m_alternate = alternate;
    emit alternateChanged(m_alternate);
}

void USuggestAnalyze::setSettingStatus(SettingStatus settingStatus)
{
    if (m_settingStatus == settingStatus)
        return;
    m_settingStatus = settingStatus;
    emit settingStatusChanged();
}

// One-way: nothing resets the flag, and the signal comes at most once.
void USuggestAnalyze::setRequested()
{
    if (m_requested)
        return;
    m_requested = true;
    emit requestedChanged();
}

void USuggestAnalyze::handleSettingStatusChanged(UDnsProcess::DnsProcessError processCode)
{
    // Every code but NoError counts as Fail.
    setSettingStatus(processCode == UDnsProcess::NoError ? Success : Fail);
}
