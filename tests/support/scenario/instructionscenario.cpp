// The instruction service's search: instructions whose name holds the
// keyword, in an enciphered "data" text, and the failures a client must bear.
#include "defaultscenario.h"
#include "serviceemulator.h"

#include <openssl/evp.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace kyextest {

QString emulatorBodyCipherKey()
{
    return QString::fromLatin1(QByteArray("emu-body-cipher-key-32-bytes-ok!").toBase64());
}

QString emulatorBodyCipherIv()
{
    return QStringLiteral("emu-body-iv-16b!");
}

QByteArray emulatorEncipher(const QByteArray &plain)
{
    const QByteArray key = QByteArray::fromBase64(emulatorBodyCipherKey().toLatin1());
    const QByteArray iv = emulatorBodyCipherIv().toLatin1();
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray out(plain.size() + 32, '\0');
    int len = 0, total = 0;
    if (!ctx
        || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                              reinterpret_cast<const unsigned char *>(iv.constData()))
               != 1
        || EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &len,
                             reinterpret_cast<const unsigned char *>(plain.constData()), plain.size())
               != 1)
        return QByteArray();
    total = len;
    if (EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(out.data()) + total, &len) != 1)
        return QByteArray();
    out.resize(total + len);
    return out.toBase64();
}

QByteArray emulatorDecipher(const QByteArray &cipherText)
{
    const QByteArray key = QByteArray::fromBase64(emulatorBodyCipherKey().toLatin1());
    const QByteArray iv = emulatorBodyCipherIv().toLatin1();
    const QByteArray in = QByteArray::fromBase64(cipherText.trimmed());
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray out(in.size() + 32, '\0');
    int len = 0, total = 0;
    if (in.isEmpty() || !ctx
        || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                              reinterpret_cast<const unsigned char *>(iv.constData()))
               != 1
        || EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &len,
                             reinterpret_cast<const unsigned char *>(in.constData()), in.size())
               != 1)
        return QByteArray();
    total = len;
    if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(out.data()) + total, &len) != 1)
        return QByteArray();
    out.resize(total + len);
    return out;
}

QJsonObject emulatorInstruction(const QString &id, const QString &name)
{
    return QJsonObject{
        {QStringLiteral("instruction_id"), id},
        {QStringLiteral("base_info"),
         QJsonObject{{QStringLiteral("name"), name},
                     {QStringLiteral("category_key"), QStringLiteral("writing")},
                     {QStringLiteral("composition_info"),
                      QJsonObject{{QStringLiteral("data"),
                                   QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                                          {QStringLiteral("text"), name}}}}}}}},
        {QStringLiteral("function_code"), QStringLiteral("yex_generate_text")},
        {QStringLiteral("ext"), QJsonObject{{QStringLiteral("isPreset"), false}}}};
}

void addInstructionSearchRoutes(ServiceEmulator &emu)
{
    emu.on(QStringLiteral("GET"), QStringLiteral("/api/v2/instruction/search"), [](const EmulatorRequest &r) {
        const QString keyword = r.queryValue(QStringLiteral("keyword"));
        if (keyword == QLatin1String("fail"))
            return EmulatorReply::json(QJsonObject{{QStringLiteral("code"), 40001}, {QStringLiteral("msg"), QStringLiteral("bad")}});
        if (keyword == QLatin1String("drop")) {
            EmulatorReply reply = EmulatorReply::json(QJsonObject{{QStringLiteral("code"), 0}});
            reply.dropAfterBytes = 0;
            return reply;
        }
        static const QList<QPair<QString, QString>> known = {
            {QStringLiteral("s-1"), QStringLiteral("Summarise the text")},
            {QStringLiteral("s-2"), QStringLiteral("Summarise as bullet points")},
            {QStringLiteral("s-3"), QStringLiteral("Polish the wording")},
            {QStringLiteral("s-4"), QStringLiteral("Translate into English")},
        };
        QJsonArray list;
        for (const auto &k : known) {
            if (k.second.contains(keyword, Qt::CaseInsensitive))
                list.append(emulatorInstruction(k.first, k.second));
        }
        const QByteArray data =
            emulatorEncipher(QJsonDocument(QJsonObject{{QStringLiteral("list"), list}}).toJson(QJsonDocument::Compact));
        return EmulatorReply::json(
            QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("data"), QString::fromLatin1(data)}});
    });
}

} // namespace kyextest
