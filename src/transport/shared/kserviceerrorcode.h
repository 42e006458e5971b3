#pragma once
// The one reader of the "error_code" that every service reply carries
// (assistant session service results, HTTP service replies, stream events).
//
// A reply has failed when its code is present and is neither empty, nor the
// number 0, nor the text "0". Any other value fails, a text that is not a
// number included. A missing or null code is a success.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class KServiceErrorCode
{
public:
    // The decision on one code value.
    static bool isFailure(const QVariant &code);
    static bool isFailure(const QJsonValue &code);

    // The code as text: texts as they are, whole numbers in decimal, other
    // values by their variant text; empty for a missing or null value.
    static QString text(const QVariant &code);
    static QString text(const QJsonValue &code);

    // Reads "error_code" of a reply map or object. Gives true on failure and
    // then stores the code's text through codeText when it is not null;
    // leaves codeText alone on success.
    static bool failed(const QVariantMap &reply, QString *codeText = nullptr);
    static bool failed(const QJsonObject &reply, QString *codeText = nullptr);

    // The code read without the failure rule above, for the places that show
    // it or compare it with one code: as QVariant::toInt (0 when missing or no
    // number), as QJsonValue::toInt, or as QVariant::toString.
    static int number(const QVariantMap &reply) { return reply.value(key()).toInt(); }
    static int number(const QJsonObject &reply) { return reply.value(key()).toInt(); }
    static QString plainText(const QVariantMap &reply) { return reply.value(key()).toString(); }

    static QString key() { return QStringLiteral("error_code"); }
};

// Service codes the features act on by name.
namespace servicecode {
// The service could not make sense of the request's content.
constexpr int Unparsable = 50014;
// The service refused the request's content; read like Unparsable where a
// result is shown.
constexpr int ContentRefused = 403000004;
} // namespace servicecode
