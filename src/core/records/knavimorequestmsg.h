#pragma once
// The panel request record: every request that a feature sends through the
// assistant session service starts from the message map of the assistant
// panel, takes the feature's settings through setters and gives the JSON that
// the session proxy sends.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

// Business information handed to KNavimoRequestMsg::setBizInfo.
struct KNavimoBizInfo
{
    QString bizSymbol;
    QVariantMap bizParams;
    QString tag;
    int bizType = 0;     // not read by the request
    int bizVersion = 0;  // not read by the request
    int bizFlags = 0;    // not read by the request
    QString functionCode;
    QVariantMap functionParameters;
    QString secTextFrom;
};

class KNavimoRequestMsg
{
public:
    explicit KNavimoRequestMsg(const QVariantMap &panelMessage = QVariantMap());

    void setUserMessage(const QString &text, const QString &markdown);
    void setBubbleId(const QString &bubbleId);
    void setStream(bool stream);
    void setIntention(bool intention);
    void setFunctionCode(const QString &functionCode);
    QString functionCode() const;
    void setFunctionParameters(const QVariantMap &parameters);
    void setBillingData(const QVariantMap &billingData);
    void setBizParams(const QVariantMap &bizParams);
    void setBizParams(const QJsonObject &bizParams);
    void setBizSymbol(const QString &bizSymbol);
    void setProductName(const QString &productName);
    void setSecText(const QString &from, const QString &scene);
    void setBizInfo(const KNavimoBizInfo &info);

    // Both write the two bodies into the root and give it (as an object or
    // as compact JSON text); later setters show in later calls.
    QJsonObject toJson();
    QByteArray toJsonBytes();

    const QVariantMap &panelMessage() const { return m_panelMessage; }

private:
    struct Unread
    {
    };
    explicit KNavimoRequestMsg(Unread) {}
    // The fields the panel message gives (each with its default when the
    // message lacks it).
    void readPanelMessage(const QVariantMap &panelMessage);
    void writeBodies();

    QVariantMap m_panelMessage;
    QJsonObject m_root;
    QJsonObject m_bizBody;
    QJsonObject m_msgBody;
};
