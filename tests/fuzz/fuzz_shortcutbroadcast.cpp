// Broadcast texts of the cloud-service channel as the AI shortcut setting
// reads them: the parts of any text, and the whole exchange on a store with
// no main window and no reply channel.
#include "fuzzsupport.h"

#include "panels/hostui/kyexaishortcutsetting.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    const QString text = QString::fromUtf8(kyexfuzz::bytes(data, size));
    const auto parts = KYexAIShortcutSetting::broadcastParts(text);
    for (const auto &part : parts) {
        kyexfuzz::check(!part.second.isEmpty(), "no part has an empty value");
        kyexfuzz::check(!part.first.contains(QLatin1Char('&')), "a key holds no part separator");
        kyexfuzz::check(!part.second.contains(QLatin1Char('&')), "a value holds no part separator");
    }
    if (!text.startsWith(QLatin1String("act=broadcast&"), Qt::CaseInsensitive))
        kyexfuzz::check(parts.isEmpty(), "a text without the prefix has no parts");
    QCoreApplication::setApplicationName(QStringLiteral("yex"));
    KYexAIShortcutSetting::ensureInstance()->onNotifyBroadcast(text);
    return 0;
}
