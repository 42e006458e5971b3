// The beautify intentions' readers of outside answers: a JSON text read as an
// answer of the assistant session service to the theme's two description
// requests and to the SmartArt form request, and as a report map of the
// host's beautify service through every call state the intentions handle
// (proposals with their pictures, failures, interruptions).
#include "fuzzsupport.h"

#include "intentions/templates/design/kchangestyleintention.h"
#include "intentions/templates/design/ktexttosmartartintention.h"

#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    const QByteArray input = kyexfuzz::bytes(data, size);
    const QJsonObject object = QJsonDocument::fromJson(input).object();
    QVariantMap map = object.toVariantMap();
    const knavimo::KNavimoIpcResult result(int(size % 10), map);
    QVariantMap wrapped{{QStringLiteral("data"), QString::fromUtf8(input)},
                        {QStringLiteral("msg_finished"), size % 2 == 0}};
    const knavimo::KNavimoIpcResult dataResult(0, wrapped);

    KChangeThemeIntention theme(QStringLiteral("ppt_change_theme"), nullptr);
    theme.onHandleResponseResult(QStringLiteral("task-1"), dataResult);
    theme.onHandleResponseResult(QStringLiteral("task-2"), result);
    theme.onBeautifyCallback(map);

    KTextToSmartArtIntention smartArt(QStringLiteral("ppt_text_to_smartart"), nullptr);
    QMetaObject::invokeMethod(&smartArt, "onHandle_yex_smartart_type_standard_prompt", Qt::DirectConnection,
                              Q_ARG(QString, QStringLiteral("task-3")), Q_ARG(knavimo::KNavimoIpcResult, dataResult));
    QMetaObject::invokeMethod(&smartArt, "onHandle_yex_smartart_mergetext_prompt", Qt::DirectConnection,
                              Q_ARG(QString, QStringLiteral("task-4")), Q_ARG(knavimo::KNavimoIpcResult, dataResult));
    for (const CallState state : {CallStateFailed, CallStateStart, CallStateApplying, CallStateProposal,
                                  CallStateSwitched, CallStateDirectProposal, CallStateBubbleDone,
                                  CallStateErrorText, CallStateNetworkError}) {
        smartArt.callback(map, state);
        theme.callback(map, state);
    }
    smartArt.onBeautifyCallback(map);
    const QList<KGraphicImage> images = graphicImagesFromVariant(map.value(QStringLiteral("images")));
    kyexfuzz::check(images.size() <= map.value(QStringLiteral("images")).toList().size(),
                    "no more pictures than entries");
    return 0;
}
