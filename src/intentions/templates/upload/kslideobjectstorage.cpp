#include "intentions/templates/upload/kslideobjectstorage.h"

#include "intentions/templates/service/ktemplateservice.h"
#include "transport/http/kxaiserverconfig.h"
#include "transport/shared/kyexbaselog.h"

#include "mralite/kmxqinfocdetail.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace aislidebeautify {
namespace {
QString flatten(const QVariant &value, bool wide)
{
    switch (static_cast<QMetaType::Type>(value.userType())) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap(); // keys in ascending code-unit order
        QString text;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (!it.value().isNull())
                text += it.key() + QLatin1Char('=') + flatten(it.value(), wide);
        }
        return text;
    }
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        QString text;
        for (int i = 0; i < list.size(); ++i) {
            if (!list.at(i).isNull())
                text += QString::number(i) + QLatin1Char('=') + flatten(list.at(i), wide);
        }
        return text;
    }
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Int:
        return QString::number(value.toInt());
    case QMetaType::LongLong:
        return wide ? QString::number(value.toLongLong()) : QString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QString();
    default:
        return QString();
    }
}

QString digestOf(const QString &text, QCryptographicHash::Algorithm algorithm)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), algorithm).toHex());
}
} // namespace

QString signingText(const QVariant &value, const QString &secret)
{
    const QString text = flatten(value, false);
    return secret.isEmpty() ? text : digestOf(text + secret, QCryptographicHash::Md5);
}

QString signingTextDigest(const QVariant &value, const QString &secret, int digest)
{
    const QString text = flatten(value, true);
    if (secret.isEmpty())
        return text;
    return digestOf(text + secret, digest == 8 ? QCryptographicHash::Sha256 : QCryptographicHash::Md5);
}

bool signUploadHeaders(const QString &path, const QByteArray &bytes, const QString &objectKey,
                       QVariantMap &headers)
{
    const QString secret = templateservice::secretSetting(QLatin1String(headerSigningSecretSetting()));
    if (secret.isEmpty()) {
        logError(QStringLiteral("KxUploadPptFile::signUploadHeaders"),
                 QStringLiteral("the setting %1 of the group kyexaigc is missing")
                     .arg(QLatin1String(headerSigningSecretSetting())));
        return false;
    }
    QVariantMap signedPart = headers;
    signedPart.insert(QStringLiteral("qelt-ox5-appid"), QStringLiteral("zep_pc"));
    signedPart.insert(QStringLiteral("qelt-ox5-bucket"), QStringLiteral("glossen-service"));
    if (!objectKey.isEmpty())
        signedPart.insert(QStringLiteral("qelt-ox5-resource"), objectKey);
    signedPart.insert(QStringLiteral("qelt-ox5-filename"), QFileInfo(path).fileName());
    signedPart.insert(QStringLiteral("qelt-ox5-acl"), QStringLiteral("private"));
    QString md5;
    if (!bytes.isEmpty()) {
        md5 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    } else {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            QCryptographicHash hash(QCryptographicHash::Md5);
            hash.addData(&file);
            md5 = QString::fromLatin1(hash.result().toHex());
        }
    }
    // A file that cannot be read gives a null text, which drops out of the signature.
    signedPart.insert(QStringLiteral("qelt-ox5-content-md5"), md5.isNull() ? QVariant(QVariant::String) : QVariant(md5));
    signedPart.insert(QStringLiteral("qelt-ox5-timestamp"), QString::number(QDateTime::currentSecsSinceEpoch()));
    signedPart.insert(QStringLiteral("qelt-ox5-sig"), signingTextDigest(signedPart, secret, 8));

    const QString version = KMXqInfoCDetail::getVersion();
    const QString plugin = pluginVersion();
    if (!objectKey.isEmpty())
        signedPart.insert(QStringLiteral("X-Request-Id"), objectKey);
    signedPart.insert(QStringLiteral("Qelt-Client-Type"), QStringLiteral("personal"));
    signedPart.insert(QStringLiteral("Qelt-Client-Entrance"), QStringLiteral("multiaislidebeautify"));
    signedPart.insert(QStringLiteral("Qelt-Client-Version"), version);
    signedPart.insert(QStringLiteral("Qelt-Client-Plugin-Version"), plugin.isEmpty() ? version : plugin);
    headers = signedPart;
    return true;
}

QString newObjectKey()
{
    const QByteArray braced = QUuid::createUuid().toString(QUuid::WithBraces).toUtf8();
    return QStringLiteral("/glossen-service/temp/") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
        + QStringLiteral("/pptx/") + QString::fromLatin1(QCryptographicHash::hash(braced, QCryptographicHash::Md5).toHex())
        + QStringLiteral(".pptx");
}

QString replyObjectKey(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QString();
    const QVariantMap data = document.object().value(QStringLiteral("data")).toVariant().toMap();
    return data.contains(QStringLiteral("objectKey")) ? data.value(QStringLiteral("objectKey")).toString() : QString();
}
} // namespace aislidebeautify
