#include "core/records/knavimorequestmsg.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
// The panel's rich content (a JSON array of content items) as compact JSON
// text; empty when the panel has none. The host hands it as a list, a JSON
// array or the array's JSON text; other non-empty text is taken as it is.
QString richContentText(const QVariantMap &panel)
{
    const QVariant rich = panel.value(QStringLiteral("rich_content"));
    if (!rich.isValid() || rich.isNull())
        return QString();
    QJsonArray array;
    const int type = rich.userType();
    if (type == QMetaType::QString || type == QMetaType::QByteArray) {
        const QString text = rich.toString();
        if (text.isEmpty())
            return QString();
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isArray())
            return text;
        array = doc.array();
    } else if (type == QMetaType::QJsonArray) {
        array = rich.toJsonArray();
    } else if (type == QMetaType::QJsonValue) {
        array = rich.toJsonValue().toArray();
    } else if (rich.canConvert<QVariantList>()) {
        array = QJsonArray::fromVariantList(rich.toList());
    }
    if (array.isEmpty())
        return QString();
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// A panel value as a JSON array: lists and arrays as they are, anything else
// (also a missing key) as an empty array.
QJsonArray arrayValue(const QVariantMap &panel, const QString &key)
{
    const QVariant v = panel.value(key);
    const int type = v.userType();
    if (type == QMetaType::QJsonArray)
        return v.toJsonArray();
    if (type == QMetaType::QJsonValue)
        return v.toJsonValue().toArray();
    if (type == QMetaType::QVariantList || type == QMetaType::QStringList)
        return QJsonArray::fromVariantList(v.toList());
    return QJsonArray();
}

// A map of the setters as JSON. Most hold only texts (billing codes, step
// inputs): those are written straight in; a map with any other value goes
// through the general conversion.
QJsonObject jsonOf(const QVariantMap &map)
{
    QJsonObject json;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (it.value().userType() != QMetaType::QString)
            return QJsonObject::fromVariantMap(map);
        json.insert(it.key(), it.value().toString());
    }
    return json;
}
} // namespace

KNavimoRequestMsg::KNavimoRequestMsg(const QVariantMap &panelMessage) : m_panelMessage(panelMessage)
{
    if (!m_panelMessage.isEmpty()) {
        readPanelMessage(m_panelMessage);
        return;
    }
    // Most feature steps send without a panel message: they start from
    // copies of one blank request, read once, instead of writing each field.
    static const KNavimoRequestMsg blank = [] {
        KNavimoRequestMsg request{Unread{}};
        request.readPanelMessage(QVariantMap());
        return request;
    }();
    m_root = blank.m_root;
    m_bizBody = blank.m_bizBody;
    m_msgBody = blank.m_msgBody;
}

void KNavimoRequestMsg::readPanelMessage(const QVariantMap &p)
{
    m_root.insert(QStringLiteral("chat_sess_id"), p.value(QStringLiteral("chat_sess_id")).toString());
    m_root.insert(QStringLiteral("bubble_id"), p.value(QStringLiteral("bubble_id")).toString());
    m_root.insert(QStringLiteral("stream"),
                  p.contains(QStringLiteral("stream")) ? p.value(QStringLiteral("stream")).toBool() : true);
    m_root.insert(QStringLiteral("intention"), p.value(QStringLiteral("intention")).toBool());
    setUserMessage(p.value(QStringLiteral("msg_content")).toString(), richContentText(p));
    m_msgBody.insert(QStringLiteral("quote_resources"), arrayValue(p, QStringLiteral("quote_resources")));
    m_msgBody.insert(QStringLiteral("attach_resources"), arrayValue(p, QStringLiteral("attach_resources")));
    setFunctionCode(p.value(QStringLiteral("function_code")).toString());
}

void KNavimoRequestMsg::setUserMessage(const QString &text, const QString &markdown)
{
    QJsonObject message;
    message.insert(QStringLiteral("role"), QStringLiteral("user"));
    if (!markdown.isEmpty()) {
        message.insert(QStringLiteral("content_type"), QStringLiteral("markdown"));
        message.insert(QStringLiteral("content"), markdown);
    } else {
        message.insert(QStringLiteral("content_type"), QStringLiteral("text"));
        message.insert(QStringLiteral("content"), text);
    }
    m_msgBody.insert(QStringLiteral("message"), message);
}

void KNavimoRequestMsg::setBubbleId(const QString &bubbleId)
{
    m_root.insert(QStringLiteral("bubble_id"), bubbleId);
}

void KNavimoRequestMsg::setStream(bool stream)
{
    m_root.insert(QStringLiteral("stream"), stream);
}

void KNavimoRequestMsg::setIntention(bool intention)
{
    m_root.insert(QStringLiteral("intention"), intention);
}

void KNavimoRequestMsg::setFunctionCode(const QString &functionCode)
{
    m_bizBody.insert(QStringLiteral("function_code"), functionCode);
}

QString KNavimoRequestMsg::functionCode() const
{
    return m_bizBody.value(QStringLiteral("function_code")).toVariant().toString();
}

void KNavimoRequestMsg::setFunctionParameters(const QVariantMap &parameters)
{
    m_bizBody.insert(QStringLiteral("function_parameters"), jsonOf(parameters));
}

void KNavimoRequestMsg::setBillingData(const QVariantMap &billingData)
{
    m_bizBody.insert(QStringLiteral("billing_data"), jsonOf(billingData));
}

void KNavimoRequestMsg::setBizParams(const QVariantMap &bizParams)
{
    setBizParams(jsonOf(bizParams));
}

void KNavimoRequestMsg::setBizParams(const QJsonObject &bizParams)
{
    m_bizBody.insert(QStringLiteral("biz_params"), bizParams);
}

void KNavimoRequestMsg::setBizSymbol(const QString &bizSymbol)
{
    m_bizBody.insert(QStringLiteral("biz_symbol"), bizSymbol);
}

void KNavimoRequestMsg::setProductName(const QString &productName)
{
    m_bizBody.insert(QStringLiteral("product_name"), productName);
}

void KNavimoRequestMsg::setSecText(const QString &from, const QString &scene)
{
    QJsonObject secText;
    secText.insert(QStringLiteral("from"), from);
    if (!scene.isEmpty())
        secText.insert(QStringLiteral("scene"), scene);
    m_bizBody.insert(QStringLiteral("sec_text"), secText);
}

void KNavimoRequestMsg::setBizInfo(const KNavimoBizInfo &info)
{
    m_bizBody.insert(QStringLiteral("biz_symbol"), info.bizSymbol);
    m_bizBody.insert(QStringLiteral("biz_params"), jsonOf(info.bizParams));
    m_bizBody.insert(QStringLiteral("tag"), info.tag);
    m_bizBody.insert(QStringLiteral("function_code"), info.functionCode);
    m_bizBody.insert(QStringLiteral("function_parameters"), jsonOf(info.functionParameters));
    setSecText(info.secTextFrom, QString());
}

void KNavimoRequestMsg::writeBodies()
{
    m_root.insert(QStringLiteral("msg_body"), m_msgBody);
    m_root.insert(QStringLiteral("biz_body"), m_bizBody);
}

QJsonObject KNavimoRequestMsg::toJson()
{
    writeBodies();
    return m_root;
}

QByteArray KNavimoRequestMsg::toJsonBytes()
{
    writeBodies();
    return QJsonDocument(m_root).toJson(QJsonDocument::Compact);
}
