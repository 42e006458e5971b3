#pragma once
// The host's identification of itself: version, distribution channel number,
// interface language and application name.
#include <QString>

namespace vrx {
namespace info {
QString version();
} // namespace info
namespace product {
QString distribNumber();
} // namespace product
namespace i18n {
// The interface language ("zh_CN"); format 1 with the flag set gives the
// language as the services expect it ("zh-CN").
QString language(int format = 0, bool flag = false);
} // namespace i18n
QString appName();

// --- Control API of the stand-in (tests and the demo host only). Before each
// test: version "12.1.0.16000", channel "00100.12345678", language "zh_CN",
// application name "yex".
namespace clientinfo {
void setVersion(const QString &version);
void setDistribNumber(const QString &number);
void setLanguage(const QString &language);
void setAppName(const QString &name);
void reset();
} // namespace clientinfo
} // namespace vrx
