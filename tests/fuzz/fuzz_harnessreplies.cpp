// Any theme reply, slide-generation reply and outline event of the developer
// harness: no crash; at most one theme list or theme error per reply; every
// generation event kept holds "data".
#include "fuzzsupport.h"

#include "generation/kyextesttool.h"

#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    const QByteArray body = kyexfuzz::bytes(data, size);
    int themeAnswers = 0;
    KYexTestTool::Outline2Pptx reader({[] {}, [](const QString &) {},
                                       [&](const QVector<KYexTestTool::ThemeRecord> &) { ++themeAnswers; },
                                       [&](const QString &) { ++themeAnswers; }});
    reader.onRequestThemeFinish(QString(), body);
    kyexfuzz::check(themeAnswers == 1, "one answer per theme reply");
    auto *harness = KYexTestTool::KGeneratePptAutoTest::instance();
    const int before = harness->events().size();
    reader.onRequestPptxFinish(QString(), body);
    const QJsonArray events = harness->events();
    for (int i = before; i < events.size(); ++i)
        kyexfuzz::check(events[i].toObject().contains(QStringLiteral("data")), "kept events hold data");
    harness->resetOutline();
    harness->setCallbacks([](const QVector<KYexTestTool::LevelTextItem> &) {}, [](const QString &) {});
    for (const QByteArray &line : body.split('\n')) {
        harness->handleDoc2OutlineStreamData(QString(), QString::fromUtf8(line));
        harness->handleTheme2Outline(QString(), QString::fromUtf8(line));
    }
    harness->setCallbacks(nullptr, nullptr);
    return 0;
}
