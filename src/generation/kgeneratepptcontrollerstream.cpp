// The streamed outline of a run and the outline messages to the page.
#include "generation/kgeneratepptcontroller.h"
#include "generation/kgenerationcomposer.h"

#include "models/generation/kgenerationslidesinfo.h"
#include "support/hostui/kyexpanelhost.h"
#include "support/config/kyexconfiggetters.h"
#include "transport/shared/kyexbaselog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantList>

namespace {
QString compact(const QVariantMap &map)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact));
}

QVariantMap itemMap(int level, const QString &text)
{
    return {{QStringLiteral("level"), level}, {QStringLiteral("content"), text}};
}
} // namespace

void KGeneratePptController::emitThemeMessage(const QVariantMap &message)
{
    emit sigRequestOutlineFromThemeFinished(docId(), compact(message));
}

void KGeneratePptController::emitThemeMessage(const QJsonObject &message)
{
    emit sigRequestOutlineFromThemeFinished(docId(), QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void KGeneratePptController::emitOutlineMap(const QVariantMap &message)
{
    emit sendLLMOutLineMap(docId(), compact(message));
}

QVariantMap KGeneratePptController::buildFullOutlineMap() const
{
    QVariantList outline;
    for (const LevelText &item : runState().pendingTextItems)
        outline.append(itemMap(item.level, item.text));
    return {{QStringLiteral("outline"), outline},
            {QStringLiteral("topic"), runState().inputTopic},
            {QStringLiteral("code"), 0},
            {QStringLiteral("finish"), true}};
}

QVariantMap KGeneratePptController::buildOutlinePageMap() const
{
    QVariantList outline;
    int page = 1;
    for (size_t i = 0; i < runState().pendingTextItems.size(); ++i) {
        const LevelText &item = runState().pendingTextItems[i];
        if (item.level == OutlineSection || item.level == OutlinePage) {
            ++page;
            continue;
        }
        const bool point = item.level == OutlinePoint || item.level == OutlineSubPoint;
        if (point && i > 0 && runState().pendingTextItems[i - 1].level == OutlineSection)
            ++page;
        QVariantMap entry = itemMap(item.level, item.text);
        entry.insert(QStringLiteral("pageIndex"), page);
        outline.append(entry);
    }
    return {{QStringLiteral("outline"), outline},
            {QStringLiteral("code"), 0},
            {QStringLiteral("server_code"), runState().serverCode},
            {QStringLiteral("finish"), true}};
}

QVariantMap KGeneratePptController::buildOutlineModelMap() const
{
    return outlineModelMessage(runState().outlineModel.get(), runState().inputTopic, runState().serverCode);
}

void KGeneratePptController::sendOutlineMapToPage()
{
    if (!isDocOutlineStream() && !kyexpanels::isEditionVu()) {
        emitOutlineMap(buildFullOutlineMap());
        return;
    }
    emitOutlineMap({{QStringLiteral("topic"), runState().inputTopic},
                    {QStringLiteral("code"), 0},
                    {QStringLiteral("finish"), false}});
    QVariantList outline;
    for (size_t i = 0; i < runState().pendingTextItems.size(); ++i) {
        const LevelText &item = runState().pendingTextItems[i];
        if (item.level == OutlinePage) {
            outline.append(itemMap(item.level, item.text));
        } else if (item.level == OutlineSection) {
            outline.append(itemMap(item.level, item.text));
            const bool pointFollows = i + 1 < runState().pendingTextItems.size()
                && (runState().pendingTextItems[i + 1].level == OutlinePoint
                    || runState().pendingTextItems[i + 1].level == OutlineSubPoint);
            if (pointFollows)
                outline.append(itemMap(OutlinePage, QString()));
        }
    }
    emitOutlineMap({{QStringLiteral("outline"), outline}, {QStringLiteral("code"), 0}, {QStringLiteral("finish"), false}});
    emitOutlineMap(buildOutlinePageMap());
}
