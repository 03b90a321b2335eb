/*
 * Turns a task element of a message into typed fields, tracks how far its answer has got, and
 * collects the rates of a bandwidth measurement. setMap() hands each entry to setValue(), which
 * converts it and calls the matching setter; toMap() goes the other way and writes the echo for an
 * answer, which isEchoedBy() later recognises when it comes back. Measurement signals emitted on
 * the object reach its own slots first, and speedTestResult() packs what they gathered.
 */
#include "urequireanalyze.h"

#include "ujsonpaser.h"

namespace {

// QVariant's conversions (reals as text with 15 digits, as the service
// reads them), with a fallback where it cannot convert at all.
int intOf(const QVariant &value)
{
    // canConvert() looks at the type, not the content. A map therefore gives -1, while a text that
    // is no number passes the check and becomes 0.
    return value.canConvert<int>() ? value.toInt() : -1;
}

QString textOf(const QVariant &value)
{
    return value.canConvert<QString>() ? UJsonPaser::toText(value) : QString();
}

bool flagOf(const QVariant &value)
{
    // A text is false when it is empty, "0" or "false" in any case, and true otherwise, so flags
    // sent as text read correctly.
    return value.canConvert<bool>() ? value.toBool() : false;
}

// Stores the value and tells the setter whether to emit. Because the field is written first, a
// slot that reads the getter sees the new value, and setting an equal value again cannot start a
// loop of signals.
template <typename T>
bool changeValue(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

URequireAnalyze::URequireAnalyze(QObject *parent)
    : QObject(parent)
{
    connectSampling();
}

URequireAnalyze::URequireAnalyze(const QVariant &element, QObject *parent)
    : QObject(parent)
{
    connectSampling();
    setMap(element);
}

URequireAnalyze::URequireAnalyze(const QVariantMap &element, QObject *parent)
    : QObject(parent)
{
    connectSampling();
    setMap(element);
}

// Slots connected directly to one signal run in the order they were connected. Each constructor
// calls this before a caller can have the object, which is what puts the sampling slots first.
void URequireAnalyze::connectSampling()
{
    // A measurement's signals are relayed through this object's own, so the
    // samples are taken before anyone else reacts to them.
    connect(this, &URequireAnalyze::downloadSpeedTestStarted, this,
            &URequireAnalyze::handleDownloadSpeedTestStarted);
    connect(this, &URequireAnalyze::notifyCurrentDownloadBps, this,
            &URequireAnalyze::handleNotifyCurrentDownloadBps);
    connect(this, &URequireAnalyze::downloadSpeedTestFinished, this,
            &URequireAnalyze::handleDownloadSpeedTestFinished);
}

bool URequireAnalyze::setMap(const QVariant &element)
{
    if (element.isNull() || !element.canConvert<QVariantMap>())
        return false;
    return setMap(element.toMap());
}

bool URequireAnalyze::setMap(const QVariantMap &element)
{
    if (element.isEmpty() || !element.contains(QStringLiteral("type")))
        return false;
    // Fields without an entry keep their value: on a new object, an element with just "type"
    // leaves count at 4 and samples at 0. Keys arrive sorted, so typeChanged is emitted while a
    // new url is still to come.
    for (auto it = element.cbegin(); it != element.cend(); ++it)
        setValue(it.key(), it.value());
    return true;
}

void URequireAnalyze::setValue(const QString &key, const QVariant &value)
{
    if (key == QLatin1String("count"))
        setCount(intOf(value));
    else if (key == QLatin1String("samples"))
        setSamples(intOf(value));
    else if (key == QLatin1String("ip"))
        setIp(textOf(value));
    else if (key == QLatin1String("domainname"))
        setDomainName(textOf(value));
    else if (key == QLatin1String("type"))
        setType(textOf(value));
    else if (key == QLatin1String("name"))
        setName(textOf(value));
    else if (key == QLatin1String("file"))
        setFile(textOf(value));
    else if (key == QLatin1String("minimumVersion"))
        setMinimumVersion(textOf(value));
    else if (key == QLatin1String("hash"))
        setHash(textOf(value));
    else if (key == QLatin1String("url"))
        setUrl(QUrl(textOf(value), QUrl::TolerantMode));
    else if (key == QLatin1String("autoDownload"))
        setAutoDownload(flagOf(value));
    else if (key == QLatin1String("autoExecute"))
        setAutoExecute(flagOf(value));
    else if (key == QLatin1String("autoScreenshot"))
        setAutoScreenshot(flagOf(value));
    else if (key == QLatin1String("screenshotDelay"))
        setScreenshotDelay(intOf(value));
    else if (key == QLatin1String("foreground"))
        setForeground(flagOf(value));
}

QVariantMap URequireAnalyze::toMap() const
{
    // Every member as an answer writes it; the type says which go in.
    const QVariantMap members{{QStringLiteral("count"), m_count},
                              {QStringLiteral("samples"), m_samples},
                              {QStringLiteral("ip"), m_ip},
                              {QStringLiteral("domainname"), m_domainName},
                              {QStringLiteral("name"), m_name},
                              {QStringLiteral("file"), m_file},
                              {QStringLiteral("minimumVersion"), m_minimumVersion},
                              {QStringLiteral("hash"), m_hash},
                              {QStringLiteral("url"), m_url.toString()},
                              {QStringLiteral("autoDownload"), m_autoDownload},
                              {QStringLiteral("autoExecute"), m_autoExecute},
                              {QStringLiteral("autoScreenshot"), m_autoScreenshot},
                              {QStringLiteral("foreground"), m_foreground}};
    QVariantMap map{{QStringLiteral("type"), m_type}};
    // The keys from echoedKeys() must all occur in members, since value() yields an invalid
    // QVariant for one that does not. A key added to an echo needs its entry above as well.
    for (const QString &key : URequireType::echoedKeys(m_requireType))
        map.insert(key, members.value(key));
    return map;
}

// The outer "result" key is the form UReplyAnalyze keeps and its map() unwraps. "samples" here is
// the list of measured rates, not the number that the element carries under the same key.
QVariantMap URequireAnalyze::speedTestResult() const
{
    const QVariantMap measurement{{QStringLiteral("average"), m_average},
                                  {QStringLiteral("name"), m_name},
                                  {QStringLiteral("samples"), m_sampleValues}};
    return QVariantMap{{QStringLiteral("result"), measurement}};
}

// Elements that differ only in url, file or domain name count as the same. A caller that has to
// tell such objects apart must also look at their state, as URequirementRuns::waitingRequire()
// does.
bool URequireAnalyze::isSame(const URequireAnalyze &other) const
{
    return m_type == other.m_type && m_hash == other.m_hash
        && m_foreground == other.m_foreground && m_name == other.m_name
        && m_ip == other.m_ip && m_count == other.m_count;
}

bool URequireAnalyze::isEchoedBy(const QVariantMap &echo) const
{
    const QVariantMap own = toMap();
    // QVariantMap returns its keys sorted, so the lists are equal exactly when both maps have the
    // same keys; one missing or extra key is enough to fail. After that, a count of 4 here matches
    // "4" in the echo.
    if (echo.keys() != own.keys())
        return false;
    for (auto it = own.cbegin(); it != own.cend(); ++it) {
        if (UJsonPaser::toText(echo.value(it.key())) != UJsonPaser::toText(it.value()))
            return false;
    }
    return true;
}

void URequireAnalyze::handleOperatingMessageStatusChanged()
{
    setOperatingStatus(Success);
}

// Puts a zero in front of the rates, as the finish puts one behind them, so the list starts and
// ends at rest.
void URequireAnalyze::handleDownloadSpeedTestStarted()
{
    m_sampleValues.append(0);
}

// The count is tested before it is raised, so the first notice is kept at once. Of 12 notices,
// numbers 0, 5 and 10 are kept, which with the zeros at both ends makes a list of five samples.
void URequireAnalyze::handleNotifyCurrentDownloadBps(double bps, double percentage)
{
    Q_UNUSED(percentage)
    // Progress arrives every 200 ms; one rate per second is kept.
    if (m_notifyCount % 5 == 0)
        m_sampleValues.append(bps);
    ++m_notifyCount;
}

void URequireAnalyze::handleDownloadSpeedTestFinished(double averageBps)
{
    m_sampleValues.append(0);
    m_average = averageBps;
}

void URequireAnalyze::setCount(int count)
{
    if (changeValue(m_count, count))
        emit countChanged(m_count);
}

void URequireAnalyze::setIp(const QString &ip)
{
    if (changeValue(m_ip, ip))
        emit ipChanged(m_ip);
}

void URequireAnalyze::setDomainName(const QString &domainName)
{
    if (changeValue(m_domainName, domainName))
        emit domainNameChanged(m_domainName);
}

void URequireAnalyze::setType(const QString &type)
{
    // Must precede the emit: typeChanged also announces wording and aspectColour, and both are
    // worked out from m_requireType. Set later, a binding would read the texts of the previous
    // type.
    m_requireType = URequireType::fromText(type);
    if (changeValue(m_type, type))
        emit typeChanged(m_type);
}

void URequireAnalyze::setName(const QString &name)
{
    if (changeValue(m_name, name))
        emit nameChanged(m_name);
}

void URequireAnalyze::setUrl(const QUrl &url)
{
    if (changeValue(m_url, url))
        emit urlChanged(m_url);
}

void URequireAnalyze::setFile(const QString &file)
{
    if (changeValue(m_file, file))
        emit fileChanged(m_file);
}

void URequireAnalyze::setMinimumVersion(const QString &minimumVersion)
{
    if (changeValue(m_minimumVersion, minimumVersion))
        emit minimumVersionChanged(m_minimumVersion);
}

void URequireAnalyze::setHash(const QString &hash)
{
    if (changeValue(m_hash, hash))
        emit hashChanged(m_hash);
}

void URequireAnalyze::setAutoDownload(bool autoDownload)
{
    if (changeValue(m_autoDownload, autoDownload))
        emit autoDownloadChanged(m_autoDownload);
}

void URequireAnalyze::setAutoExecute(bool autoExecute)
{
    if (changeValue(m_autoExecute, autoExecute))
        emit autoExecuteChanged(m_autoExecute);
}

void URequireAnalyze::setAutoScreenshot(bool autoScreenshot)
{
    if (changeValue(m_autoScreenshot, autoScreenshot))
        emit autoScreenshotChanged(m_autoScreenshot);
}

void URequireAnalyze::setScreenshotDelay(int screenshotDelay)
{
    if (changeValue(m_screenshotDelay, screenshotDelay))
        emit screenshotDelayChanged(m_screenshotDelay);
}

void URequireAnalyze::setForeground(bool foreground)
{
    if (changeValue(m_foreground, foreground))
        emit foregroundChanged(m_foreground);
}

void URequireAnalyze::setSamples(int samples)
{
    if (changeValue(m_samples, samples))
        emit samplesChanged(m_samples);
}

// Needed for a queued bandwidth measurement: its answer is created from the requirement alone,
// with no message id passed beside it.
void URequireAnalyze::setMessageId(int messageId)
{
    if (changeValue(m_messageId, messageId))
        emit messageIdChanged(m_messageId);
}

// The signal carries no value, so slots read operatingStatus(). Any change is accepted here,
// including Failed to Success; callers decide which changes make sense.
void URequireAnalyze::setOperatingStatus(OperatingStatus operatingStatus)
{
    if (changeValue(m_operatingStatus, operatingStatus))
        emit operatingStatusChanged();
}

void URequireAnalyze::setRunning(bool running)
{
    if (changeValue(m_running, running))
        emit runningChanged(m_running);
}
