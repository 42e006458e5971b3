#pragma once
// The host's identification of itself: version, distribution channel number,
// interface language and application name.
#include <QString>
#include <QStringList>

namespace vrx {
namespace info {
QString version();
} // namespace info
namespace product {
QString distribNumber();
// The product's server address for a key; empty when none is configured.
QString serverUrl(const QString &key);
} // namespace product
namespace i18n {
// The interface language ("zh_CN"); format 1 with the flag set gives the
// language as the services expect it ("zh-CN").
// Format 2 with the flag set gives the page form ("zh-CN") as well.
QString language(int format = 0, bool flag = false);
// The user's preferred languages, first the interface language ("zh_CN", "en_US").
QStringList userLanguages(bool withInterfaceLanguage = true);
} // namespace i18n
namespace locale {
// The separator of a locale name ("_").
QString nameSeparator();
} // namespace locale
namespace lang {
// The separator of a language name ("-").
QString nameSeparator();
} // namespace lang
// The translation of text in context, looked up once and kept.
QString kCachedTr(const char *context, const char *text);
// The same with the translation's disambiguation and number (-1: none). The
// host's own texts of context "yex_yexcore" come in its interface language
// (for "zh_CN" the layout names of the host's default design).
QString kCachedTr(const char *context, const char *text, const char *disambiguation, int n);
QString appName();

// --- Control API of the stand-in (tests and the demo host only). Before each
// test: version "12.1.0.16000", channel "00100.12345678", language "zh_CN",
// application name "yex".
namespace clientinfo {
void setVersion(const QString &version);
void setDistribNumber(const QString &number);
void setLanguage(const QString &language);
void setAppName(const QString &name);
void setUserLanguages(const QStringList &languages);
void setServerUrl(const QString &key, const QString &url);
// The translation kCachedTr gives for (context, text, disambiguation); an
// empty translation drops the entry.
void setTranslation(const QString &context, const QString &text, const QString &disambiguation,
                    const QString &translation);
void reset();
} // namespace clientinfo
} // namespace vrx
