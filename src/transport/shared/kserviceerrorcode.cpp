#include "transport/shared/kserviceerrorcode.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace {
bool isZeroText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return true;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (ok)
        return n == 0;
    const double d = t.toDouble(&ok);
    return ok && d == 0.0;
}
} // namespace

QString KServiceErrorCode::text(const QVariant &code)
{
    if (!code.isValid() || code.isNull())
        return QString();
    switch (static_cast<int>(code.type())) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = code.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return QString::number(static_cast<qlonglong>(d));
        return QString::number(d);
    }
    case QMetaType::QJsonValue:
        return text(code.toJsonValue());
    default:
        return code.toString();
    }
}

QString KServiceErrorCode::text(const QJsonValue &code)
{
    if (code.isUndefined() || code.isNull())
        return QString();
    if (code.isString())
        return code.toString();
    if (code.isBool())
        return code.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (code.isDouble())
        return text(QVariant(code.toDouble()));
    // An object or array as code is no number: it is reported by its JSON text.
    const QJsonDocument doc = code.isObject() ? QJsonDocument(code.toObject()) : QJsonDocument(code.toArray());
    return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
}

bool KServiceErrorCode::isFailure(const QVariant &code)
{
    if (!code.isValid() || code.isNull())
        return false;
    if (static_cast<int>(code.type()) == QMetaType::QJsonValue)
        return isFailure(code.toJsonValue());
    if (static_cast<int>(code.type()) == QMetaType::Bool)
        return true; // not a number
    if (code.canConvert<QString>() && !code.toString().isEmpty())
        return !isZeroText(code.toString());
    if (code.canConvert<QString>())
        return false; // empty text
    return true;      // a list or map is no code that could mean success
}

bool KServiceErrorCode::isFailure(const QJsonValue &code)
{
    if (code.isUndefined() || code.isNull())
        return false;
    if (code.isString())
        return !isZeroText(code.toString());
    if (code.isDouble())
        return code.toDouble() != 0.0;
    return true;
}

bool KServiceErrorCode::failed(const QVariantMap &reply, QString *codeText)
{
    const QVariant code = reply.value(key());
    if (!isFailure(code))
        return false;
    if (codeText)
        *codeText = text(code);
    return true;
}

bool KServiceErrorCode::failed(const QJsonObject &reply, QString *codeText)
{
    const QJsonValue code = reply.value(key());
    if (!isFailure(code))
        return false;
    if (codeText)
        *codeText = text(code);
    return true;
}
