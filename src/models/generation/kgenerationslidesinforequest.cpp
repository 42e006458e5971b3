// Request building of KGenerationSlidesInfo: the description of one page for
// its content request, and the options of the server-side generation request
// with the outline encrypted for the service.
#include "models/generation/kgenerationslidesinfo.h"

#include "models/common/kmodelsenvironment.h"
#include "mralite/kaesencrypt.h"
#include "mralite/krsaencrypt.h"
#include "support/text/kyextextutils.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
// Settings of the add-on group "kyexaigc" that hold the key material.
const QString kRsaPublicKeySetting = QStringLiteral("outlineRsaPublicKey");
const QString kAesIvSetting = QStringLiteral("outlineAesIv");
// Names the source of the log entries written by encryptOutline.
const QString kWriter = QStringLiteral("KGenerationSlidesInfo::encryptOutline");
} // namespace

QJsonObject KGenerationSlidesInfo::pageRequestJson(int pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= pages.size())
        return QJsonObject();
    // Copies of shared objects that have every key already: filling them in
    // replaces values instead of inserting keys one by one.
    static const QJsonObject blankSlide{{QLatin1String("date"), QString()},
                                        {QLatin1String("number"), 0},
                                        {QLatin1String("page_type"), QString()},
                                        {QLatin1String("title"), QString()}};
    static const QJsonObject blankStyle{{QLatin1String("cat"), QString()}, {QLatin1String("tdx"), 0}};
    static const QJsonObject blankRequest{{QLatin1String("slide"), QJsonObject()},
                                          {QLatin1String("style_cattdx"), QJsonObject()}};
    // "title" is not filled in below, so each entry is sent with an empty title beside its text.
    static const QJsonObject blankItem{{QLatin1String("text"), QString()}, {QLatin1String("title"), QString()}};
    const SlidePageInfo &page = pages.at(pageIndex);
    // QJsonObject is implicitly shared: the first insert detaches this copy, and the static blank
    // keeps its empty values for the next call.
    QJsonObject slide = blankSlide;
    slide.insert(QLatin1String("page_type"), page.pageType);
    slide.insert(QLatin1String("title"), page.title);
    slide.insert(QLatin1String("date"), localTimeText().left(10));
    slide.insert(QLatin1String("number"), page.number);
    if (page.pageType == QLatin1String("contents")) {
        // Here "cpls" is a list of plain strings, while a text_diagram page sends objects under
        // the same key; other page types have no "cpls". A null item becomes an empty string, so
        // positions match page.items.
        QJsonArray texts;
        for (const auto &item : page.items)
            texts.append(item ? item->text : QString());
        slide.insert(QLatin1String("cpls"), texts);
    } else if (page.pageType == QLatin1String("text_diagram")) {
        QJsonArray cpls;
        for (const auto &item : page.items) {
            QJsonObject entry = blankItem;
            // A null item keeps the blank entry and thus its place in the list. Detail lines are
            // not part of the request.
            if (item)
                entry.insert(QLatin1String("text"), item->text);
            cpls.append(entry);
        }
        slide.insert(QLatin1String("cpls"), cpls);
    }
    QJsonObject style = blankStyle;
    style.insert(QLatin1String("cat"), styleCat);
    style.insert(QLatin1String("tdx"), styleTdx);
    QJsonObject request = blankRequest;
    request.insert(QLatin1String("slide"), slide);
    request.insert(QLatin1String("style_cattdx"), style);
    return request;
}

// Works in local strings and fills the outputs at the very end, so a failure half way cannot leave
// a cipher text without its key. Clearing them first removes values of an earlier call.
bool KGenerationSlidesInfo::encryptOutline(const QJsonObject &outline, QString &cipherText,
                                           QString &encryptedKey) const
{
    cipherText.clear();
    encryptedKey.clear();
    const QString publicKey = kmodels::pluginSetting(kRsaPublicKeySetting);
    // CBC mode needs an initialization vector of one AES block, 16 bytes. A missing setting
    // decodes to 0 bytes and is caught by the size test below, as is a value of another length.
    const QByteArray iv = QByteArray::fromBase64(kmodels::pluginSetting(kAesIvSetting).toLatin1());
    if (publicKey.isEmpty() || iv.size() != 16) {
        kmodels::logError(kWriter, QStringLiteral("missing key material: settings kyexaigc/%1 and kyexaigc/%2 (16 bytes, Base64)")
                                       .arg(kRsaPublicKeySetting, kAesIvSetting));
        return false;
    }
    // An empty outline is not an error here: it is encrypted as "{}".
    const QByteArray json = QJsonDocument(outline).toJson(QJsonDocument::Compact);
    QString aesKey;
    // Asks for a key of 32 characters and checks the length as well as the result, since the UTF-8
    // bytes of this text serve as the AES key.
    if (!KAesEncrypt::generateAesKey(aesKey, 32) || aesKey.size() != 32) {
        kmodels::logError(kWriter, QStringLiteral("AES key generation failed"));
        return false;
    }
    QString cipher;
    // An empty result counts as a failure even when the call reports success; the RSA step does
    // the same.
    if (!KAesEncrypt::aesEncryptCBCMode(aesKey.toUtf8(), iv, json, cipher) || cipher.isEmpty()) {
        kmodels::logError(kWriter, QStringLiteral("AES encryption failed"));
        return false;
    }
    QString key;
    // Must wrap the same bytes that were used as the AES key above, or the holder of the private
    // key could not decrypt the outline.
    if (!KRsaEncrypt::rsaEncrypt(publicKey, aesKey.toUtf8(), key) || key.isEmpty()) {
        kmodels::logError(kWriter, QStringLiteral("RSA encryption of the AES key failed"));
        return false;
    }
    cipherText = cipher;
    encryptedKey = key;
    return true;
}

// Lists the types to leave out, so a flag that is off adds a name: with both flags on the array is
// empty, with just keepContentsPage off it is ["contents"].
QJsonArray KGenerationSlidesInfo::filterSlideTypes() const
{
    QJsonArray filter;
    if (!keepSectionPages)
        filter.append(QStringLiteral("sectionTitle"));
    if (!keepContentsPage)
        filter.append(QStringLiteral("contents"));
    return filter;
}

// The outline goes into the options in encrypted form alone. Callers can tell failure by
// isEmpty(), because a successful result has all five keys.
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
