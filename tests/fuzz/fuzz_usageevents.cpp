// Usage events built from outside input: a JSON text read as a service
// result map (and, raw, as its "data" text), as a panel event map, as the
// document's content counts and as the Figma service's extra fields, fed to
// the generation, Figma and assistant collectors; and the same text read as
// a reply of the survey forms service.
#include "fuzzsupport.h"

#include "mralite/kdatacollection.h"
#include "usage/kfigmainfocollect.h"
#include "usage/kyexgeneratepptinfocollect.h"
#include "usage/kyexnavimoinfocollect.h"
#include "usage/survey/knpsmanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Reads what the collectors recorded for this input, then empties the record. The clearing must
// come last: without it, the next input's check would run over old events too and the list would
// grow through the run.
void checkEvents()
{
    for (const auto &e : kdatacollection::control::events())
        kyexfuzz::check(e.fields.value(QStringLiteral("comp")) == QLatin1String("yex"), "every event names its component");
    kdatacollection::control::clear();
}

// The collectors get their small numbers from the input's length, so a mutation that only changes
// the length reaches other branches. With 23 bytes the first result's code is 2 (23 % 7), the
// fallback event is 6 (23 % 17) and retry is on.
void feed(const QJsonObject &object, const QByteArray &raw, size_t size)
{
    const QVariantMap map = object.toVariantMap();
    QVariantMap withData = map;
    withData.insert(QStringLiteral("data"), QString::fromUtf8(raw));
    // The first result carries a code from 0 to 6 with the parsed map. The second has code 0 and
    // the raw text under "data", which replaces a "data" the input itself had.
    const knavimo::KNavimoIpcResult results[] = {knavimo::KNavimoIpcResult(int(size % 7), map),
                                                 knavimo::KNavimoIpcResult(0, withData)};
    // The input's own event_id wins; the length counts only when that key is missing or holds no
    // integer.
    const int event = object.value(QStringLiteral("event_id")).toInt(int(size % 17));

    KYexGeneratePptInfoCollect generation;
    generation.retry = size % 2;
    generation.setOpenPosition(object.value(QStringLiteral("open_position")).toString());
    generation.countSinglePageResource(int(size % 5));
    generation.countSinglePageResource(int(size % 3));
    generation.reportMap(event, map);
    generation.reportMap(AiResultUse, map);
    generation.reportClickRequest(map);
    generation.reportCreateRequest(object.value(QStringLiteral("function_code")).toString(), map);
    generation.reportFileContent(object);
    for (const auto &result : results) {
        generation.reportRequestResult(QString::fromUtf8(raw.left(64)), result, QStringLiteral("fc"));
        generation.reportFinishRequest(QString(), result, QStringLiteral("fc"), size % 2);
    }

    KFigmaInfoCollect figma;
    figma.setResultUseFields(object);
    figma.setThemeMonitorFields(object);
    figma.reportMap(AiResultUse, map);
    figma.reportMap(AiMonitor, map);
    figma.reportMap(event, map);

    navimo_info_collect::KYexNavimoInfoCollect assistant;
    assistant.requestId = QStringLiteral("R");
    for (const QJsonValue &t : object.value(QStringLiteral("templates")).toArray())
        assistant.templates.append(t.toVariant());
    assistant.setExtraFields({{QStringLiteral("extra"), QString::fromUtf8(raw.left(16))}});
    for (const auto &result : results)
        assistant.reportRequestResult(result);
    const int flags = object.value(QStringLiteral("flags")).toInt(int(size));
    const QString detail = assistant.contentDetail(map, flags);
    kyexfuzz::check(detail.isEmpty() || QJsonDocument::fromJson(detail.toUtf8()).isObject(),
                    "a content detail is empty or a JSON object");
    assistant.reportResultUseEvent(map, flags);
    assistant.reportFuncResult(map, int(size % 4));
    checkEvents();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    const QByteArray input = kyexfuzz::bytes(data, size);
    // Bytes that are no JSON object give an empty object here, so the collectors still run, with
    // empty maps and the raw text.
    feed(QJsonDocument::fromJson(input).object(), input, size);
    // A marker entry: if a refused reply had cleared or replaced the map, "kept" would read as
    // false.
    QVariantMap config{{QStringLiteral("kept"), true}};
    if (!KNpsManager::readFormReply(input, &config))
        kyexfuzz::check(config.value(QStringLiteral("kept")).toBool(), "a refused form leaves the output alone");
    return 0;
}
