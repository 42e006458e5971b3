// The picture-matching service of paper runs.
#include "defaultscenario.h"
#include "serviceemulator.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <openssl/evp.h>

#include <memory>

namespace kyextest {

QString emulatorPaperAccessId()
{
    return QStringLiteral("emu-paper-id-16c");
}

QString emulatorPaperSigningSecret()
{
    return QStringLiteral("emu-paper-signing-secret-32chars");
}

QString emulatorPaperBodyKey()
{
    return QStringLiteral("emu-paper-iv-16b");
}

namespace {
QByteArray aes128CbcDecrypt(const QByteArray &cipher, const QByteArray &key, const QByteArray &iv)
{
    if (key.size() != 16 || iv.size() != 16 || cipher.isEmpty())
        return QByteArray();
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray out(cipher.size() + 32, '\0');
    int len = 0;
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    if (!ctx
        || EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr,
                              reinterpret_cast<const unsigned char *>(key.constData()),
                              reinterpret_cast<const unsigned char *>(iv.constData()))
               != 1
        || EVP_DecryptUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char *>(cipher.constData()),
                             cipher.size())
               != 1)
        return QByteArray();
    int total = len;
    if (EVP_DecryptFinal_ex(ctx.get(), o + total, &len) != 1)
        return QByteArray();
    out.resize(total + len);
    return out;
}

EmulatorReply refused(const char *why)
{
    return EmulatorReply::json(QJsonObject{{QStringLiteral("code"), 401}, {QStringLiteral("msg"), QLatin1String(why)}}, 401);
}
} // namespace

QJsonObject paperMatchRequestBody(const EmulatorRequest &request, QString *error)
{
    // The server keeps the headers by name, so only their presence is checked.
    for (const char *name : {"x-client-type", "x-product-name", "x-intention-code", "x-client-request-id",
                             "Content-Md5", "Content-Type", "Date", "Authorization"}) {
        if (!request.hasHeader(name)) {
            *error = QStringLiteral("missing ") + QLatin1String(name);
            return QJsonObject();
        }
    }
    const QByteArray md5 = QCryptographicHash::hash(request.body, QCryptographicHash::Md5).toHex();
    if (request.header("Content-Md5") != md5) {
        *error = QStringLiteral("Content-Md5");
        return QJsonObject();
    }
    const QByteArray date = request.header("Date");
    const QDateTime when = QLocale(QLocale::English).toDateTime(QString::fromLatin1(date).chopped(4),
                                                                QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"));
    if (!date.endsWith(" GMT") || !when.isValid()) {
        *error = QStringLiteral("Date");
        return QJsonObject();
    }
    const QByteArray signature = QCryptographicHash::hash(emulatorPaperSigningSecret().toUtf8() + md5
                                                              + "application/json" + date,
                                                          QCryptographicHash::Sha1)
                                     .toHex();
    if (request.header("Authorization") != "ZEP-2:" + emulatorPaperAccessId().toUtf8() + ":" + signature) {
        *error = QStringLiteral("signature");
        return QJsonObject();
    }
    const QByteArray content =
        QByteArray::fromBase64(request.json().value(QStringLiteral("content")).toString().toLatin1());
    const QJsonDocument plain = QJsonDocument::fromJson(
        aes128CbcDecrypt(content, emulatorPaperAccessId().toUtf8(), emulatorPaperBodyKey().toUtf8()));
    if (!plain.isObject()) {
        *error = QStringLiteral("content");
        return QJsonObject();
    }
    return plain.object();
}

void addPaperMatchRoutes(ServiceEmulator &emu)
{
    emu.on(QStringLiteral("POST"), QStringLiteral("/paper-doc2ppt/v1/match-picture"), [](const EmulatorRequest &r) {
        QString error;
        const QJsonObject body = paperMatchRequestBody(r, &error);
        if (body.isEmpty())
            return refused(error.toUtf8().constData());
        // Every picture goes to the third generated slide, one figure each,
        // in the list's order; the slide's title names the paper.
        const QJsonArray names = body.value(QStringLiteral("shapeFileNameList")).toArray();
        QJsonArray pictures;
        for (int i = 0; i < names.size(); ++i) {
            pictures.append(QJsonObject{{QStringLiteral("index"), i},
                                        {QStringLiteral("gcpStart"), 100 * (i + 1)},
                                        {QStringLiteral("gcpEnd"), 100 * (i + 1) + 50},
                                        {QStringLiteral("height"), 300},
                                        {QStringLiteral("width"), 400},
                                        {QStringLiteral("id"), QStringLiteral("Figure %1").arg(i + 1)},
                                        {QStringLiteral("name"), names.at(i).toString().section(QLatin1Char('.'), 0, 0)},
                                        {QStringLiteral("tableName"), names.at(i).toString()},
                                        {QStringLiteral("type"), QStringLiteral("picture")}});
        }
        const QJsonArray slides{QJsonObject{{QStringLiteral("index"), 3},
                                            {QStringLiteral("titleName"), QStringLiteral("Figures of the paper")},
                                            {QStringLiteral("pictureJsonList"), pictures}}};
        return EmulatorReply::json(QJsonObject{{QStringLiteral("code"), 0},
                                               {QStringLiteral("data"), QJsonObject{{QStringLiteral("slideInfoList"), slides}}}});
    });
}

} // namespace kyextest
