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

// Answers the instruction service's details, list and search requests with fixed instructions, and
// holds the AES helpers that the emulated services use for bodies. Two requests arrive as
// enciphered POST bodies, which emulatorDecipher opens; the search takes its keyword from the
// query. Each successful answer is built as plain JSON, enciphered, and put as base64 text under
// "data" beside a readable code 0. Markers in the body, or special keywords in the search, bring
// out the failures instead. An empty byte array is the sign of failure throughout the cipher
// helpers.
QString emulatorBodyCipherKey()
{
    return QString::fromLatin1(QByteArray("emu-body-cipher-key-32-bytes-ok!").toBase64());
}

QString emulatorBodyCipherIv()
{
    // Used as it stands, unlike the key, which bodyCipher decodes from base64 first. Its 16
    // characters are the one block that CBC needs, so a change has to keep that length.
    return QStringLiteral("emu-body-iv-16b!");
}

namespace {
// AES-256-CBC with the emulator's body key material, either way.
QByteArray bodyCipher(const QByteArray &in, bool encrypt)
{
    const QByteArray key = QByteArray::fromBase64(emulatorBodyCipherKey().toLatin1());
    const QByteArray iv = emulatorBodyCipherIv().toLatin1();
    // The deleter frees the context on every way out, the early returns included.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // Padding makes the cipher text up to 16 bytes longer than the input, so 32 spare bytes are
    // enough: 20 bytes in give 32 out.
    QByteArray out(in.size() + 32, '\0');
    int len = 0, total = 0;
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *v = reinterpret_cast<const unsigned char *>(iv.constData());
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    const auto *i = reinterpret_cast<const unsigned char *>(in.constData());
    // The test of ctx has to come first, as the calls after it use the context.
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, k, v, encrypt ? 1 : 0) != 1
        || EVP_CipherUpdate(ctx.get(), o, &len, i, in.size()) != 1)
        return QByteArray();
    total = len;
    // Final writes behind what Update wrote. When enciphering it adds the padded last block: for
    // 20 bytes Update gives 16 and Final 16 more. When deciphering it checks the padding, and so
    // fails for a cut text and for nearly any wrong key.
    if (EVP_CipherFinal_ex(ctx.get(), o + total, &len) != 1)
        return QByteArray();
    // Drops the unused room, which would otherwise stay as zero bytes at the end of the text.
    out.resize(total + len);
    return out;
}
} // namespace

// With a fixed key and IV, equal plain texts give equal cipher texts, so a test can compare whole
// replies.
QByteArray emulatorEncipher(const QByteArray &plain)
{
    return bodyCipher(plain, true).toBase64();
}

QByteArray emulatorDecipher(const QByteArray &cipherText)
{
    // Surrounding white space, such as a final line break, is no part of the cipher text. Input
    // that decodes to nothing returns empty before any cipher call.
    const QByteArray in = QByteArray::fromBase64(cipherText.trimmed());
    return in.isEmpty() ? QByteArray() : bodyCipher(in, false);
}

namespace {
// The plain bytes of an AES cipher text (PKCS#7 padding); empty when it does not open.
QByteArray aesOpen(const EVP_CIPHER *kind, const QByteArray &key, const QByteArray &iv, const QByteArray &cipher)
{
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray out(cipher.size() + 32, '\0');
    int len = 0, total = 0;
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    // The cipher kind sets the mode, and an empty IV is passed as null, which suits ECB as it uses
    // none. OpenSSL gets key and IV as bare pointers, so their lengths have to fit the kind before
    // this call.
    if (cipher.isEmpty() || !ctx
        || EVP_DecryptInit_ex(ctx.get(), kind, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                              iv.isEmpty() ? nullptr : reinterpret_cast<const unsigned char *>(iv.constData()))
               != 1
        || EVP_DecryptUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char *>(cipher.constData()), cipher.size())
               != 1)
        return QByteArray();
    total = len;
    if (EVP_DecryptFinal_ex(ctx.get(), o + total, &len) != 1)
        return QByteArray();
    out.resize(total + len);
    return out;
}
} // namespace

// Expects a key of 32 bytes and an IV of 16, the sizes AES-256-CBC reads.
QByteArray emulatorAesCbcOpen(const QByteArray &key, const QByteArray &iv, const QByteArray &cipher)
{
    return aesOpen(EVP_aes_256_cbc(), key, iv, cipher);
}

QByteArray emulatorAes256EcbOpen(const QByteArray &key, const QByteArray &cipher)
{
    // A key of another length gives the same empty result as a text that does not open.
    return key.size() == 32 ? aesOpen(EVP_aes_256_ecb(), key, QByteArray(), cipher) : QByteArray();
}

// Here "composition_info" stands at the top level and holds the function code, the markup as
// "item_content" and "ext". emulatorInstruction nests it in "base_info" and keeps the function
// code and "ext" outside, so a client has to read both shapes.
QJsonObject emulatorMarkupInstruction(const QString &id, const QString &name, const QString &itemContent)
{
    return QJsonObject{
        {QStringLiteral("instruction_id"), id},
        {QStringLiteral("base_info"),
         QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("category_key"), QStringLiteral("writing")}}},
        {QStringLiteral("composition_info"),
         QJsonObject{{QStringLiteral("function_code"), QStringLiteral("yex_generate_text")},
                     {QStringLiteral("data"), QJsonArray{QJsonObject{{QStringLiteral("item_content"), itemContent}}}},
                     {QStringLiteral("ext"), QJsonObject{{QStringLiteral("isPreset"), true}}}}},
        {QStringLiteral("ButtonType"), 1}};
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

namespace {
EmulatorReply encipheredData(const QJsonObject &data)
{
    const QByteArray cipher = emulatorEncipher(QJsonDocument(data).toJson(QJsonDocument::Compact));
    return EmulatorReply::json(QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("data"), QString::fromLatin1(cipher)}});
}

// A failure the request asks for by a marker in its deciphered body: "drop"
// drops the connection, "code" answers code 40002, "nodata" no "data".
bool scriptedFailure(const QByteArray &plain, EmulatorReply &reply)
{
    // The marker is a quote and the word's start, so any JSON string that begins with it will do:
    // an id "drop-1" drops the connection, while "my-drop" does not. With several markers in one
    // body the first test here wins.
    if (plain.contains("\"drop")) {
        reply = EmulatorReply::json(QJsonObject{{QStringLiteral("code"), 0}}).droppedAfter(0);
        return true;
    }
    if (plain.contains("\"code")) {
        reply = EmulatorReply::json(QJsonObject{{QStringLiteral("code"), 40002}, {QStringLiteral("msg"), QStringLiteral("bad ids")}});
        return true;
    }
    if (plain.contains("\"nodata")) {
        reply = EmulatorReply::json(QJsonObject{{QStringLiteral("code"), 0}});
        return true;
    }
    return false;
}
} // namespace

void addInstructionSearchRoutes(ServiceEmulator &emu)
{
    emu.on(QStringLiteral("POST"), QStringLiteral("/api/v2/instruction/details"), [](const EmulatorRequest &r) {
        const QByteArray plain = emulatorDecipher(r.body);
        // Stays the reply when the body does not decipher, because the test below then stops
        // before scriptedFailure, which puts its own reply here when a marker is found.
        EmulatorReply failure = EmulatorReply::code(400);
        if (plain.isEmpty() || scriptedFailure(plain, failure))
            return failure;
        static const QStringList markups = {
            QStringLiteral("Translate [!选中内容] into [(language)单选{English,French}] with a [tone#friendly] tone"),
            QStringLiteral("Summarise [!选中内容] in [count#3] points"),
            QStringLiteral("Write about [topic]"),
        };
        QJsonArray list;
        const QJsonArray ids = QJsonDocument::fromJson(plain).object().value(QStringLiteral("instruction_ids")).toArray();
        // The answer has one instruction per id, in the order asked. The three markups take turns:
        // the fourth id is named "Preset 4" and gets the first markup again.
        for (int i = 0; i < ids.size(); ++i)
            list.append(emulatorMarkupInstruction(ids.at(i).toString(), QStringLiteral("Preset %1").arg(i + 1),
                                                  markups.at(i % markups.size())));
        return encipheredData(QJsonObject{{QStringLiteral("list"), list}});
    });
    emu.on(QStringLiteral("POST"), QStringLiteral("/api/v2/instruction/manager/list"), [](const EmulatorRequest &r) {
        const QByteArray plain = emulatorDecipher(r.body);
        if (plain.isEmpty())
            return EmulatorReply::code(400);
        // The same two instructions for any body that deciphers; its content is not looked at.
        // They sit one level deeper than in the details answer, in the "list" of the first
        // "manager_list" entry.
        const QJsonArray list{emulatorMarkupInstruction(QStringLiteral("c-1"), QStringLiteral("My outline"),
                                                        QStringLiteral("Outline [topic#a talk]")),
                              emulatorMarkupInstruction(QStringLiteral("c-2"), QStringLiteral("My polish"),
                                                        QStringLiteral("Polish [!选中内容]"))};
        return encipheredData(QJsonObject{
            {QStringLiteral("manager_list"), QJsonArray{QJsonObject{{QStringLiteral("list"), list}}}}});
    });
    emu.on(QStringLiteral("GET"), QStringLiteral("/api/v2/instruction/search"), [](const EmulatorRequest &r) {
        const QString keyword = r.queryValue(QStringLiteral("keyword"));
        // Only the exact keywords "fail" and "drop" bring a failure; "Fail" or "dropped" are
        // searched for like any other.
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
            // The match ignores case and may be anywhere in the name: "summarise" finds s-1 and
            // s-2. An empty keyword finds all four, and one without a match gives an empty list,
            // still with code 0.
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
