#include "kcefpagechannel.h"

#include "mralite/kjscorecontrol.h"
#include "mralite/klitewidgets.h"

#include <QJsonDocument>
#include <QRandomGenerator>

namespace {
QString hexCode(HRESULT hr)
{
    return QStringLiteral("0x%1").arg(quint32(hr), 8, 16, QLatin1Char('0'));
}

QJsonArray toJson(const KJSArgs &args)
{
    QJsonArray out;
    for (const KJSVariant &a : args)
        out.append(a.isJson() ? a.toJson() : QJsonValue(QJsonValue::Null));
    return out;
}

QJsonObject failure(HRESULT hr)
{
    return {{QStringLiteral("ok"), false}, {QStringLiteral("code"), hexCode(hr)}};
}
} // namespace

KCefPageChannel::KCefPageChannel(KCefViewWidget *view, std::function<QString()> currentUrl, QObject *parent)
    : QObject(parent), m_view(view), m_currentUrl(std::move(currentUrl))
{
}

JSContextEnv KCefPageChannel::context() const
{
    return JSContextEnv{m_view ? m_view->browserId() : -1, 0};
}

QJsonObject KCefPageChannel::hello(const QString &documentUrl)
{
    if (!m_greetingOpen) {
        ++m_refusedGreetings;
        return {};
    }
    endDocument();
    m_greetingOpen = false;
    m_documentUrl = documentUrl;
    ++m_documents;
    const quint64 a = QRandomGenerator::system()->generate64();
    const quint64 b = QRandomGenerator::system()->generate64();
    m_token = QString::number(a, 36) + QString::number(b, 36);
    const QString group = m_view ? m_view->browsersGroup() : QString();
    return {{QStringLiteral("token"), m_token},
            {QStringLiteral("names"), QJsonArray::fromStringList(kjscore::objectNames(group))}};
}

void KCefPageChannel::endDocument()
{
    m_greetingOpen = true;
    m_token.clear();
    m_documentUrl.clear();
    m_requested.clear();
    m_functions.clear();
}

QString KCefPageChannel::judgedUrl() const
{
    const QString current = m_currentUrl ? m_currentUrl() : QString();
    const QUrl shown(current);
    const QUrl made(m_documentUrl);
    const bool sameOrigin = shown.isValid() && made.isValid() && shown.scheme() == made.scheme()
                            && shown.host() == made.host() && shown.port() == made.port()
                            && (shown.scheme() != QLatin1String("file") || shown.path() == made.path());
    return sameOrigin ? current : m_documentUrl;
}

KJSVariant KCefPageChannel::argument(const QJsonValue &packed)
{
    const QJsonObject o = packed.toObject();
    if (o.contains(QStringLiteral("j"))) {
        // The value as the page wrote it; one that did not come whole (the
        // engine drops what its channel cannot carry) is undefined.
        const QJsonDocument doc = QJsonDocument::fromJson(o.value(QStringLiteral("j")).toString().toUtf8());
        return doc.isArray() && doc.array().size() == 1 ? KJSVariant(doc.array().at(0)) : KJSVariant();
    }
    if (o.contains(QStringLiteral("v")))
        return KJSVariant(o.value(QStringLiteral("v")));
    if (!o.contains(QStringLiteral("f")))
        return KJSVariant();
    const int id = o.value(QStringLiteral("f")).toInt();
    // One variant per page function, so that listeners match by identity.
    auto it = m_functions.find(id);
    if (it == m_functions.end()) {
        QPointer<KCefPageChannel> self(this);
        const QString token = m_token;
        it = m_functions.insert(id, KJSVariant::fromFunction([self, token, id](const KJSArgs &args) {
            if (self && self->m_token == token)
                emit self->callback(token, id, toJson(args));
        }));
    }
    return *it;
}

QJsonObject KCefPageChannel::call(const QString &token, const QString &objectName, const QString &member,
                                  const QJsonArray &args)
{
    if (!m_view || m_token.isEmpty() || token != m_token)
        return failure(E_ACCESSDENIED);
    const JSContextEnv page = context();
    // Page trust reads the address the engine shows at the time of the
    // call, once it is one of this document's origin (a move within the
    // document keeps its origin); before that the document's own address.
    kjscore::setFrameUrl(page, judgedUrl());
    if (!m_requested.contains(objectName)) {
        const HRESULT hr = kjscore::requestObject(m_view->browsersGroup(), objectName, page);
        if (FAILED(hr))
            return failure(hr);
        m_requested.insert(objectName);
    }
    KJSArgs values;
    values.reserve(args.size());
    for (const QJsonValue &a : args)
        values.append(argument(a));
    KJSVariant ret;
    KJSVariant ex;
    const HRESULT hr = kjscore::call(page, objectName, member, values, ret, ex);
    QJsonObject reply{{QStringLiteral("ok"), SUCCEEDED(hr)}, {QStringLiteral("code"), hexCode(hr)}};
    if (ret.isJson())
        reply.insert(QStringLiteral("value"), ret.toJson());
    if (ex.isJson())
        reply.insert(QStringLiteral("exception"), ex.toJson());
    return reply;
}
