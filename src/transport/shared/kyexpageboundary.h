#pragma once
// The checks every value a page hands over passes before anything is done
// with it. One named function per question, so that every road that takes a
// value from a page asks the same question the same way.
#include "mralite/kjscore.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

class QUrl;

class KYexPageBoundary
{
public:
    // ---------------------------------------------------------- the caller
    // Which pages may call the program's page objects. Only a page that the
    // program itself serves is let in: an https page on a host of the
    // program's own services (the domain manager's addresses of the service
    // keys the program uses, and the hosts of the plug-in setting
    // "kyexaigc"/"trustedPageHosts" for deployments that serve their pages
    // from hosts of their own; empty by default), a page file in the add-on's
    // own resource folder, or a page of the add-on's page folder as the host
    // maps it to its local web address. A page whose address is unknown is
    // not trusted.

    // The hosts whose https pages are trusted now (lower case, no duplicates).
    static QStringList trustedHosts();
    // An https page of a trusted host, or a file of the add-on's resource folder.
    static bool isTrustedPageUrl(const QUrl &url);
    // The address under which the host serves the add-on's own page folder,
    // once that folder is mapped to the local web address (empty: not mapped).
    static void setMappedPageBase(const QString &base);
    // Whether url is a page of the mapped local page folder.
    static bool isMappedLocalPage(const QUrl &url);
    // Whether a page at url may call the page objects at all: the mapped
    // local page or a trusted page. A page loaded from anywhere else (a
    // remote page when the local mapping failed, a page the view navigated
    // to, a look-alike host, plain http) gets nothing.
    static bool isTrustedCaller(const QUrl &url);
    // The calling frame's current address, as the host's script bridge
    // reports it (a bare local path counts as a file address). Only that
    // frame is judged: a call from a frame whose address is unknown (a frame
    // the host does not report) counts as untrusted.
    static QUrl callerUrl(const JSContextEnv &ctx);
    static bool isTrustedCaller(const JSContextEnv &ctx);

    // ---------------------------------------------------------- the arguments
    // The kinds of value a member takes. Undefined (no value, or one the
    // engine's channel could not carry) is of no kind.
    enum class ValueKind { Text, Number, Boolean, Object, Array, Function, Json };
    static bool isOfKind(const KJSVariant &value, ValueKind kind);
    static bool isOfKind(const QJsonValue &value, ValueKind kind);
    // The kind a declared member parameter takes (KJSArg_Text a text,
    // KJSArg_JsonValue an object, KJSArg_Function a function, KJSArg_Any any
    // defined value).
    static ValueKind kindOf(const KJSParam &param);
    // Whether every argument the member declares as required arrived: a call
    // with fewer arguments, or with an undefined one, is refused (an
    // argument too large for the engine's channel arrives as undefined).
    static bool argumentsArrived(const QList<KJSParam> &params, const KJSArgs &args);
    // Empty when the arguments fit the member's declaration (required ones
    // present and defined, each given one of its kind); else the page's
    // error message.
    static QString checkArguments(const QList<KJSParam> &params, const KJSArgs &args);

    // One field of a member's parameter object.
    struct Field
    {
        QString key;
        ValueKind kind;
        bool required;
    };
    // Empty when the fields of params fit (a required field present, every
    // present field of its kind; fields not named are not checked); else the
    // page's error message naming the first field that does not.
    static QString checkFields(const QJsonObject &params, const QList<Field> &fields);

    // The error message of a call whose arguments did not arrive.
    static QString missingArgumentsMessage();

    // ---------------------------------------------------------- the log
    // The most characters of one page-sent text a log line holds.
    static constexpr int kMaxLoggedText = 256;
    // text cut to kMaxLoggedText characters (with the full length noted when
    // cut), line breaks and other control characters shown as spaces, so
    // that one page value is one bounded part of one log line.
    static QString forLog(const QString &text);
    // Writes what a page sent (as compact JSON, cut by forLog) after the
    // caption, at info level, only while the log switch is on: it is the
    // user's content.
    static void logPageValue(const QString &caption, const QJsonValue &value);
};
