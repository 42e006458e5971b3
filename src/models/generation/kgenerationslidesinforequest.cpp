// Request building of KGenerationSlidesInfo: the description of one page for
// its content request, and the options of the server-side generation request
// with the outline encrypted for the service.
#include "models/generation/kgenerationslidesinfo.h"

#include "models/common/kmodelsenvironment.h"
#include "mralite/kaesencrypt.h"
#include "mralite/krsaencrypt.h"
#include "support/text/kyextextutils.h"

#include <QJsonDocument>

namespace {
// Settings of the add-on group "kyexaigc" that hold the key material.
const QString kRsaPublicKeySetting = QStringLiteral("outlineRsaPublicKey");
const QString kAesIvSetting = QStringLiteral("outlineAesIv");
const QString kWriter = QStringLiteral("KGenerationSlidesInfo::encryptOutline");
} // namespace

QVariantMap KGenerationSlidesInfo::pageRequestMap(int pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= pages.size())
        return QVariantMap();
    const SlidePageInfo &page = pages.at(pageIndex);
    QVariantMap style;
    style.insert(QStringLiteral("cat"), styleCat);
    style.insert(QStringLiteral("tdx"), styleTdx);
    QVariantMap slide;
    slide.insert(QStringLiteral("page_type"), page.pageType);
    slide.insert(QStringLiteral("title"), page.title);
    slide.insert(QStringLiteral("date"), localTimeText().left(10));
    slide.insert(QStringLiteral("number"), page.number);
    if (page.pageType == QLatin1String("contents")) {
        QStringList texts;
        for (const auto &item : page.items)
            texts.append(item ? item->text : QString());
        slide.insert(QStringLiteral("cpls"), texts);
    } else if (page.pageType == QLatin1String("text_diagram")) {
        QVariantList cpls;
        for (const auto &item : page.items) {
            QVariantMap entry;
            entry.insert(QStringLiteral("text"), item ? item->text : QString());
            entry.insert(QStringLiteral("title"), QString());
            cpls.append(entry);
        }
        slide.insert(QStringLiteral("cpls"), cpls);
    }
    QVariantMap map;
    map.insert(QStringLiteral("style_cattdx"), style);
    map.insert(QStringLiteral("slide"), slide);
    return map;
}

bool KGenerationSlidesInfo::encryptOutline(const QJsonObject &outline, QString &cipherText,
                                           QString &encryptedKey) const
{
    cipherText.clear();
    encryptedKey.clear();
    const QString publicKey = kmodels::pluginSetting(kRsaPublicKeySetting);
    const QByteArray iv = QByteArray::fromBase64(kmodels::pluginSetting(kAesIvSetting).toLatin1());
    if (publicKey.isEmpty() || iv.size() != 16) {
        kmodels::logError(kWriter, QStringLiteral("missing key material: settings kyexaigc/%1 and kyexaigc/%2 (16 bytes, Base64)")
                                       .arg(kRsaPublicKeySetting, kAesIvSetting));
        return false;
    }
    const QByteArray json = QJsonDocument(outline).toJson(QJsonDocument::Compact);
    QString aesKey;
    if (!KAesEncrypt::generateAesKey(aesKey, 32) || aesKey.size() != 32) {
        kmodels::logError(kWriter, QStringLiteral("AES key generation failed"));
        return false;
    }
    QString cipher;
    if (!KAesEncrypt::aesEncryptCBCMode(aesKey.toUtf8(), iv, json, cipher) || cipher.isEmpty()) {
        kmodels::logError(kWriter, QStringLiteral("AES encryption failed"));
        return false;
    }
    QString key;
    if (!KRsaEncrypt::rsaEncrypt(publicKey, aesKey.toUtf8(), key) || key.isEmpty()) {
        kmodels::logError(kWriter, QStringLiteral("RSA encryption of the AES key failed"));
        return false;
    }
    cipherText = cipher;
    encryptedKey = key;
    return true;
}

QJsonArray KGenerationSlidesInfo::filterSlideTypes() const
{
    QJsonArray filter;
    if (!keepSectionPages)
        filter.append(QStringLiteral("sectionTitle"));
    if (!keepContentsPage)
        filter.append(QStringLiteral("contents"));
    return filter;
}

QJsonObject KGenerationSlidesInfo::addRequestOptions(const QJsonObject &outline) const
{
    QString cipher;
    QString key;
    if (!encryptOutline(outline, cipher, key))
        return QJsonObject();
    QJsonObject options;
    options.insert(QStringLiteral("encrypted_pptx"), cipher);
    options.insert(QStringLiteral("encrypted_aes_key"), key);
    options.insert(QStringLiteral("disable_text_diagram"), false);
    options.insert(QStringLiteral("filter_slide_types"), filterSlideTypes());
    options.insert(QStringLiteral("enable_transition"), kmodels::isUseTransitonAnimation());
    return options;
}
