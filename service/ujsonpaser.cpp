/*
 * Reads and writes JSON through a script engine and inspects the parsed values with small script
 * functions. parse() yields values bound to this instance's engine, and length() and keys() answer
 * only for those, by way of callGlobal(). In the other direction toScriptValue() builds script
 * objects from Qt containers, with texts as leaves, ready for stringify(). The engine is shared by
 * all these calls, so the ones that run script clear its exceptions before returning.
 */
#include "ujsonpaser.h"

#include <QScriptEngine>

namespace {

// Deeper than any reply of the service; the script engine converts values
// to variants recursively and overflows the stack some ten thousand levels
// down.
const int MaximumNesting = 512;

// Scans the raw text once, before the engine sees it, and counts open brackets outside strings.
bool nestsTooDeep(const QString &text)
{
    int depth = 0;
    bool inString = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == QLatin1Char('"'))
                inString = false;
        } else if (c == QLatin1Char('"')) {
            inString = true;
        } else if (c == QLatin1Char('[') || c == QLatin1Char('{')) {
            // 512 open brackets pass; the 513th ends the scan.
            if (++depth > MaximumNesting)
                return true;
        } else if (c == QLatin1Char(']') || c == QLatin1Char('}')) {
            // Surplus closing brackets can make this negative, which does no harm: the JSON parser
            // rejects such text anyway.
            --depth;
        }
    }
    return false;
}

}

UJsonPaser::UJsonPaser(QObject *parent)
    : QObject(parent)
    , m_engine(new QScriptEngine(this))
{
    // Both functions work on whatever callGlobal() passes as their this object.
    m_engine->evaluate(QStringLiteral("function length() { return this.length }"));
    m_engine->evaluate(QStringLiteral("function keys() { return Object.keys(this) }"));
}

QScriptValue UJsonPaser::parse(const QByteArray &data)
{
    // The text ends at the first NUL byte, or at the end of the data when there is none.
    const int end = data.indexOf('\0');
    QString text = QString::fromLatin1(data.constData(), end < 0 ? data.size() : end);
    if (nestsTooDeep(text))
        text.clear();
    // Text cleared for its depth is a syntax error to JSON.parse, so callers get an error value
    // just as for malformed input.
    QScriptValue function = m_engine->evaluate(QStringLiteral("JSON.parse"));
    const QScriptValue result = function.call(QScriptValue(), QScriptValueList() << text);
    // A syntax error is answered by the error value alone; the engine must
    // not carry the exception into later calls.
    m_engine->clearExceptions();
    return result;
}

QString UJsonPaser::stringify(const QScriptValue &value)
{
    QScriptValue function = m_engine->evaluate(QStringLiteral("JSON.stringify"));
    // A value JSON cannot express, such as undefined, comes back as the text "undefined".
    const QString text = function.call(QScriptValue(), QScriptValueList() << value).toString();
    m_engine->clearExceptions();
    return text;
}

void UJsonPaser::releaseUnused()
{
    // Values still held by a QScriptValue survive this.
    m_engine->collectGarbage();
}

int UJsonPaser::length(const QScriptValue &value)
{
    // A refused value or an object without a length member gives 0, as neither converts to a
    // number.
    return callGlobal(QStringLiteral("length"), value).toVariant().toInt();
}

QStringList UJsonPaser::keys(const QScriptValue &value)
{
    // For an array these are its indexes as texts, "0", "1" and so on.
    return callGlobal(QStringLiteral("keys"), value).toVariant().toStringList();
}

// A text "abc" parsed here is boxed and has length 3, while a QScriptValue built without an engine
// is answered with an invalid value.
QScriptValue UJsonPaser::callGlobal(const QString &function, const QScriptValue &thisObject)
{
    // A value of no engine, or of another instance's engine, cannot be the
    // this object of our functions.
    if (thisObject.engine() != m_engine)
        return QScriptValue();
    // A primitive this would silently become the global object: box texts,
    // and answer nothing for null and undefined.
    const QScriptValue self = thisObject.isObject() ? thisObject : m_engine->toObject(thisObject);
    if (!self.isObject())
        return QScriptValue();
    const QScriptValue result =
        m_engine->globalObject().property(function).call(self, QScriptValueList());
    m_engine->clearExceptions();
    return result;
}

QScriptValue UJsonPaser::toScriptValue(const QVariantMap &map)
{
    QScriptValue object = m_engine->newObject();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // Each member is first stored as text and then overwritten if it holds a non-empty map or
        // list. An empty one therefore stays an empty text, and the number 5 becomes "5".
        object.setProperty(it.key(), QScriptValue(toText(it.value())),
                           QScriptValue::KeepExistingFlags);
        const QVariantMap nestedMap = it.value().toMap();
        if (!nestedMap.isEmpty())
            object.setProperty(it.key(), toScriptValue(nestedMap), QScriptValue::KeepExistingFlags);
        const QVariantList nestedList = it.value().toList();
        if (!nestedList.isEmpty())
            object.setProperty(it.key(), toScriptValue(nestedList), QScriptValue::KeepExistingFlags);
    }
    return object;
}

QScriptValue UJsonPaser::toScriptValue(const QVariantList &list)
{
    // The array grows as indexes are set: a list of 1 and a map with a = 2 becomes
    // ["1",{"a":"2"}].
    QScriptValue array = m_engine->newArray(0);
    for (int i = 0; i < list.size(); ++i) {
        const quint32 index = quint32(i);
        array.setProperty(index, QScriptValue(toText(list.at(i))));
        // Only maps nest here: a list inside a list stays its (empty) text.
        const QVariantMap nestedMap = list.at(i).toMap();
        if (!nestedMap.isEmpty())
            array.setProperty(index, toScriptValue(nestedMap));
    }
    return array;
}

void UJsonPaser::appendJsonPair(const QString &key, const QString &value)
{
    // Pairs collect without enclosing braces; two calls leave "a":"1","b":"2".
    if (!m_pairBuffer.isEmpty())
        m_pairBuffer += QLatin1Char(',');
    m_pairBuffer += QLatin1Char('"') + key + QLatin1String("\":\"") + value + QLatin1Char('"');
}

QString UJsonPaser::toText(const QVariant &value)
{
    // The cast is needed because type() returns QVariant's own enumeration, while the cases are
    // QMetaType values.
    switch (int(value.type())) {
    case QMetaType::Double:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3". From 1e15 on the
        // text takes exponent form, "1e+15".
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Float:
        // A float holds fewer exact digits, so six are kept and 0.1f still reads "0.1".
        return QString::number(double(value.toFloat()), 'g', 6);
    default:
        return value.toString();
    }
}

QStringList UJsonPaser::toTextList(const QVariant &value)
{
    // Only a variant list goes element by element through toText(), which gives its numbers the
    // same format as above. Qt converts the rest: a single string becomes a list of one.
    if (value.type() != QVariant::List)
        return value.toStringList();
    QStringList texts;
    const QVariantList list = value.toList();
    texts.reserve(list.size());
    for (const QVariant &element : list)
        texts << toText(element);
    return texts;
}
