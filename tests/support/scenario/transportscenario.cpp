// Default answers of the services that the HTTP transport reaches directly:
// the chat server's history and the template service, and the check of the
// request signature.
#include "defaultscenario.h"
#include "serviceemulator.h"

#include <QAtomicInt>
#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageAuthenticationCode>

#include <memory>

namespace kyextest {

QString emulatorAccessId()
{
    return QStringLiteral("emu-access-id");
}

QString emulatorSigningSecret()
{
    return QStringLiteral("emu-signing-secret-for-tests-only");
}

// Recomputes the signature from the request and compares it with the one sent. The header has to
// split into exactly three fields, so a missing one, which yields a single empty field, is
// refused.
bool isSignatureValid(const EmulatorRequest &request, const QString &accessId, const QString &secret)
{
    const QList<QByteArray> parts = request.header("Authorization").split(':');
    if (parts.size() != 3 || parts[0] != "ZEP" || parts[1] != accessId.toUtf8())
        return false;
    const QString date = QString::fromUtf8(request.header("Date"));
    if (date.isEmpty())
        return false;
    // Lowercasing comes after the join, so path and date are lowered too: a POST to /A dated "Mon"
    // gives "post&/a&mon&application/json&zep-pc". The path carries no query, and the last two
    // fields are constants, not taken from the request.
    const QString text = QStringList{request.method, request.path, date, QStringLiteral("application/json"),
                                     QStringLiteral("zep-pc")}
                             .join(QLatin1Char('&'))
                             .toLower();
    // The Base64 is taken over the hex text, not the raw digest: 20 bytes become 40 hex digits,
    // then 56 characters.
    const QByteArray hex =
        QMessageAuthenticationCode::hash(text.toUtf8(), secret.toUtf8(), QCryptographicHash::Sha1).toHex();
    return parts[2] == hex.toBase64();
}

// Routes are searched from the newest back, so one registered later for the same path replaces
// these defaults.
void addChatHistoryRoutes(ServiceEmulator &emu)
{
    emu.on(QStringLiteral("POST"), QStringLiteral("/office/v5/ai/sessions/create"), [](const EmulatorRequest &) {
        // Computed per request, so each session expires an hour after its own creation.
        const double expireAt = double(QDateTime::currentMSecsSinceEpoch() + 3600 * 1000);
        return EmulatorReply::json(QJsonObject{
            {QStringLiteral("data"), QJsonObject{{QStringLiteral("session_id"), QStringLiteral("emu-history-1")},
                                                 {QStringLiteral("expire_at"), expireAt}}}});
    });
    // Shared by all sessions and owned by the handler's copies; atomic because workers may run the
    // handler at the same time.
    auto counter = std::make_shared<QAtomicInt>(0);
    emu.on(QStringLiteral("POST"), QRegularExpression(QStringLiteral("^/office/v5/ai/sessions/[^/]+/history/apply$")),
           [counter](const EmulatorRequest &) {
               // The fetch returns the old value, so the first entry is number 1.
               const int n = counter->fetchAndAddOrdered(1) + 1;
               return EmulatorReply::json(QJsonObject{
                   {QStringLiteral("data"),
                    QJsonObject{{QStringLiteral("history_id"), QStringLiteral("emu-history-entry-%1").arg(n)}}}});
           });
    emu.on(QStringLiteral("POST"), QRegularExpression(QStringLiteral("^/office/v5/ai/sessions/[^/]+/close$")),
           [](const EmulatorRequest &) { return EmulatorReply::json(QJsonObject{}); });
}

void addTemplateServiceRoutes(ServiceEmulator &emu)
{
    emu.onJson(QStringLiteral("POST"), QStringLiteral("/proxy/newyex/api/theme_mb/v1/chat_rec"),
               QJsonObject{{QStringLiteral("code"), 0},
                           {QStringLiteral("data"), QJsonObject{{QStringLiteral("items"), QJsonArray()}}}});
}

} // namespace kyextest
