// The completions endpoint of the special edition ("POST
// /v1/gpt/pscompletions"), with its signature checked against the keys it
// was given.
#include "defaultscenario.h"
#include "serviceemulator.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>

namespace kyextest {
namespace {
// Makes one event without the blank line that ends it; a caller that sends several puts "\n\n"
// between them.
QByteArray event(const QString &reply)
{
    return "data: " + QJsonDocument(QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("reply"), reply}}}})
                          .toJson(QJsonDocument::Compact);
}

// Checks the nine colon-separated fields of the Authorization header: the scheme, the key's id,
// the body's MD5 as the fourth, and the signature as the last. The others count only through the
// signature. A field that itself held a colon would change the count and be refused.
bool signatureHolds(const EmulatorRequest &request, const QString &keyId, const QString &secret)
{
    const QStringList parts = QString::fromLatin1(request.header("Authorization")).split(QLatin1Char(':'));
    if (parts.size() != 9 || parts[0] != QLatin1String("ZEP-INTL-1") || parts[1] != keyId)
        return false;
    // The signature covers the body only through this digest, so the digest has to be checked
    // against the body received. It is lower-case hex, compared exactly.
    if (parts[3] != QString::fromLatin1(QCryptographicHash::hash(request.body, QCryptographicHash::Md5).toHex()))
        return false;
    QStringList signedFields;
    // The order of signing is not the order in the header, and a client has to follow it exactly.
    // Empty fields are left out before joining: with parts 6 and 7 empty the signed text is
    // "post", then parts 2, 3, 4 and 5, with a single "&" between them. Each field is lower-cased,
    // so the signature does not depend on its case.
    for (const QString &field : {QStringLiteral("post"), parts[6], parts[2], parts[3], parts[7], parts[4], parts[5]}) {
        if (!field.isEmpty())
            signedFields << field.toLower();
    }
    const QByteArray mac = QMessageAuthenticationCode::hash(signedFields.join(QLatin1Char('&')).toUtf8(), secret.toUtf8(),
                                                            QCryptographicHash::Sha256);
    // The Base64 is of the hex text, not of the raw bytes: 32 bytes become 64 hex digits and then
    // 88 characters. A client that encodes the raw bytes sends 44 and is refused.
    return parts[8] == QString::fromLatin1(mac.toHex().toBase64());
}
} // namespace

void addDirectCompletionRoutes(ServiceEmulator &emu, const QString &keyId, const QString &secret, const QString &appKey)
{
    // The handler copies the key id, the secret and the app key, as it runs after this function
    // has returned.
    emu.on(QStringLiteral("POST"), QStringLiteral("/v1/gpt/pscompletions"), [=](const EmulatorRequest &request) {
        if (!signatureHolds(request, keyId, secret) || request.header("App-Key") != appKey.toUtf8())
            return EmulatorReply::json(QJsonObject{{QStringLiteral("code"), 401}}, 401);
        const QJsonObject body = request.json();
        const QString code = body.value(QStringLiteral("function_code")).toString();
        const QString input = body.value(QStringLiteral("function_parameters")).toObject().value(QStringLiteral("input")).toString();
        // The marker's opening is six characters long, so "[code 429]" leaves "429]" and, up to
        // the bracket, 429. Text that is no number gives 0. This marker is tested first and wins
        // over the others.
        const int marked = input.indexOf(QLatin1String("[code "));
        if (marked >= 0)
            return EmulatorReply::json(QJsonObject{{QStringLiteral("code"), input.mid(marked + 6).section(QLatin1Char(']'), 0, 0).toInt()}});
        if (input.contains(QLatin1String("[empty]")))
            return EmulatorReply::raw(QByteArray(), "application/json");
        if (input.contains(QLatin1String("[drop]")))
            return EmulatorReply::text("data: {\"data\":{\"reply\":\"cut\"}}").droppedAfter(6);
        // The answer comes in two events, and the space that ends the first belongs to the text:
        // joined, they read "first second".
        if (input.contains(QLatin1String("[two]")))
            return EmulatorReply::raw(event(QStringLiteral("first ")) + "\n\n" + event(QStringLiteral("second")), "text/event-stream");
        // Stays for a function code not listed below. The haiku answer takes its title from
        // "user_input" and the second content answer its heading from "input3", but the markers
        // are looked for in "input" alone.
        QString reply = QStringLiteral("ok");
        if (code == QLatin1String("ovs_yex_text_generate_outline"))
            reply = QStringLiteral("Theme: %1\n# 背景\n## 起源\n## 现状\n").arg(input);
        else if (code == QLatin1String("ovs_ppt_generate_fulltext_style"))
            reply = QStringLiteral("商务");
        else if (code == QLatin1String("ovs_doc_create_ppt_haiku"))
            reply = QStringLiteral("<li>{\"PPTtitle\": \"%1\"}</li>\n<li>{\"section\": \"背景\"}</li>\n"
                                   "<li>{\"subsection\": \"起源\", \"pageLines\": [{\"keyTitle\": \"要点\", "
                                   "\"vKeyTitle\": \"说明\"}]}</li>\n")
                        .arg(body.value(QStringLiteral("function_parameters")).toObject().value(QStringLiteral("user_input")).toString());
        else if (code == QLatin1String("ovs_ppt_generate_fulltext_content_second"))
            reply = QStringLiteral("## %1要点\n### 说明\n").arg(body.value(QStringLiteral("function_parameters"))
                                                                    .toObject()
                                                                    .value(QStringLiteral("input3"))
                                                                    .toString());
        EmulatorReply answer = EmulatorReply::raw(event(reply), "text/event-stream");
        // Reached only by the replies chosen by function code; the marked cases above have
        // returned already, so "[two]" together with "[slow]" is not delayed.
        if (input.contains(QLatin1String("[slow]")))
            answer.withDelay(3000);
        return answer;
    });
}
} // namespace kyextest
