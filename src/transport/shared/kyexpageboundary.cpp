#include "transport/shared/kyexpageboundary.h"

#include "transport/http/kxhttphost.h"
#include "transport/shared/kyexbaselog.h"
#include "transport/shared/kyexidentifiers.h"

#include "vrx/ksettings.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

// ---------------------------------------------------------------- the caller

namespace {
QStringList settingHosts()
{
    vrx::KPluginsSettings settings;
    settings.beginGroup(QStringLiteral("kyexaigc"));
    QStringList out;
    for (const QString &entry : settings.value(QStringLiteral("trustedPageHosts")).toStringList())
        out += entry.split(QLatin1Char(','), Qt::SkipEmptyParts);
    return out;
}

bool isOwnPageFile(const QUrl &url)
{
    const QString folder = pluginResourceDir();
    if (!url.isLocalFile() || folder.isEmpty())
        return false;
    const QString root = QDir::cleanPath(QDir(folder).absolutePath()) + QLatin1Char('/');
    const QString path = QDir::cleanPath(url.toLocalFile());
    return path.startsWith(root) && path.size() > root.size();
}

QUrl &mappedPageBase()
{
    static QUrl base;
    return base;
}
} // namespace

QStringList KYexPageBoundary::trustedHosts()
{
    QStringList hosts;
    auto add = [&hosts](const QString &host) {
        const QString h = host.trimmed().toLower();
        if (!h.isEmpty() && !hosts.contains(h))
            hosts.append(h);
    };
    for (const QString &host : kxhttphost::serviceHosts())
        add(host);
    for (const QString &host : settingHosts())
        add(host);
    return hosts;
}

bool KYexPageBoundary::isTrustedPageUrl(const QUrl &url)
{
    if (!url.isValid())
        return false;
    if (url.scheme() == QLatin1String("file"))
        return isOwnPageFile(url);
    if (url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return false;
    return trustedHosts().contains(url.host().toLower());
}

void KYexPageBoundary::setMappedPageBase(const QString &base)
{
    const QUrl url(base, QUrl::StrictMode);
    const bool web = url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
    mappedPageBase() = url.isValid() && web && !url.host().isEmpty() ? url : QUrl();
}

bool KYexPageBoundary::isMappedLocalPage(const QUrl &url)
{
    const QUrl &base = mappedPageBase();
    if (base.isEmpty() || !url.isValid() || url.scheme() != base.scheme()
        || url.host().compare(base.host(), Qt::CaseInsensitive) != 0 || url.port(-1) != base.port(-1))
        return false;
    QString root = QDir::cleanPath(base.path());
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    const QString path = QDir::cleanPath(url.path());
    return path.startsWith(root) && path.size() > root.size();
}

bool KYexPageBoundary::isTrustedCaller(const QUrl &url)
{
    return isTrustedPageUrl(url) || isMappedLocalPage(url);
}

QUrl KYexPageBoundary::callerUrl(const JSContextEnv &ctx)
{
    KJSCore *core = mralite::GetMRAJSCore();
    const QString address = core ? core->frameUrl(ctx) : QString();
    if (!address.isEmpty() && QDir::isAbsolutePath(address) && !address.contains(QStringLiteral("://")))
        return QUrl::fromLocalFile(address);
    return QUrl(address, QUrl::StrictMode);
}

bool KYexPageBoundary::isTrustedCaller(const JSContextEnv &ctx)
{
    return isTrustedCaller(callerUrl(ctx));
}

// ---------------------------------------------------------------- the arguments

bool KYexPageBoundary::isOfKind(const QJsonValue &value, ValueKind kind)
{
    switch (kind) {
    case ValueKind::Text:
        return value.isString();
    case ValueKind::Number:
        return value.isDouble();
    case ValueKind::Boolean:
        return value.isBool();
    case ValueKind::Object:
        return value.isObject();
    case ValueKind::Array:
        return value.isArray();
    case ValueKind::Function:
        return false;
    case ValueKind::Json:
        return !value.isUndefined();
    }
    return false;
}

bool KYexPageBoundary::isOfKind(const KJSVariant &value, ValueKind kind)
{
    if (value.isFunction())
        return kind == ValueKind::Function;
    if (!value.isJson())
        return false;
    return isOfKind(value.toJson(), kind);
}

KYexPageBoundary::ValueKind KYexPageBoundary::kindOf(const KJSParam &param)
{
    switch (param.kind) {
    case KJSArg_Text:
        return ValueKind::Text;
    case KJSArg_JsonValue:
        return ValueKind::Object;
    case KJSArg_Function:
        return ValueKind::Function;
    default:
        return ValueKind::Json;
    }
}

bool KYexPageBoundary::argumentsArrived(const QList<KJSParam> &params, const KJSArgs &args)
{
    for (int i = 0; i < params.size(); ++i) {
        if (params[i].optional)
            continue;
        if (i >= args.size() || args[i].isUndefined())
            return false;
    }
    return true;
}

QString KYexPageBoundary::missingArgumentsMessage()
{
    return QStringLiteral("the call's arguments did not arrive");
}

namespace {
QString kindName(KYexPageBoundary::ValueKind kind)
{
    using K = KYexPageBoundary::ValueKind;
    switch (kind) {
    case K::Text: return QStringLiteral("a text");
    case K::Number: return QStringLiteral("a number");
    case K::Boolean: return QStringLiteral("true or false");
    case K::Object: return QStringLiteral("an object");
    case K::Array: return QStringLiteral("an array");
    case K::Function: return QStringLiteral("a function");
    case K::Json: return QStringLiteral("a value");
    }
    return QString();
}
} // namespace

QString KYexPageBoundary::checkArguments(const QList<KJSParam> &params, const KJSArgs &args)
{
    if (!argumentsArrived(params, args))
        return missingArgumentsMessage();
    for (int i = 0; i < params.size() && i < args.size(); ++i) {
        if (params[i].optional && args[i].isUndefined())
            continue;
        const ValueKind kind = kindOf(params[i]);
        // A callback may also be left out as null.
        if (kind == ValueKind::Function && params[i].optional && args[i].toJson().isNull())
            continue;
        if (!isOfKind(args[i], kind)) {
            if (params[i].name.isEmpty())
                return QStringLiteral("argument %1 must be %2").arg(i + 1).arg(kindName(kind));
            return QStringLiteral("\"%1\" must be %2").arg(forLog(params[i].name), kindName(kind));
        }
    }
    return QString();
}

QString KYexPageBoundary::checkFields(const QJsonObject &params, const QList<Field> &fields)
{
    for (const Field &field : fields) {
        const auto it = params.constFind(field.key);
        if (it == params.constEnd()) {
            if (field.required)
                return QStringLiteral("\"%1\" is missing").arg(field.key);
            continue;
        }
        if (!isOfKind(it.value(), field.kind))
            return QStringLiteral("\"%1\" must be %2").arg(field.key, kindName(field.kind));
    }
    return QString();
}

// ---------------------------------------------------------------- the log

QString KYexPageBoundary::forLog(const QString &text)
{
    QString out = text.left(kMaxLoggedText);
    if (!out.isEmpty() && out.at(out.size() - 1).isHighSurrogate())
        out.chop(1); // never half a character
    for (QChar &c : out) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    if (text.size() > kMaxLoggedText)
        out += QStringLiteral("… (%1 characters)").arg(text.size());
    return out;
}

void KYexPageBoundary::logPageValue(const QString &caption, const QJsonValue &value)
{
    if (!isVariantMapLogOn())
        return;
    QString text;
    if (value.isObject())
        text = QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    else if (value.isArray())
        text = QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    else
        text = value.toVariant().toString();
    logInfo(caption, forLog(text));
}
