#include "demorecommend.h"

#include "demohost.h"
#include "demoslides.h"

#include "hoxel/kfenronavimobridgecontrol.h"
#include "hoxel/kxmainwindow.h"
#include "mralite/kxapplication.h"
#include "yexcore/kyexhostcontrol.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>

namespace {
QString slideTitle(const QJsonObject &snapshot, int index)
{
    for (const QJsonValue &shape : snapshot.value(QStringLiteral("slides")).toArray().at(index - 1).toObject().value(QStringLiteral("shapes")).toArray()) {
        if (shape.toObject().value(QStringLiteral("placeholder")).toInt() == 1)
            return demoShapeText(shape.toObject());
    }
    return QString();
}

QVariantMap graphicOf(const QVariantMap &reply)
{
    return reply.value(QStringLiteral("reply_bubble")).toMap().value(QStringLiteral("bubble_data")).toMap();
}

QString bubbleOf(const QVariantMap &reply)
{
    return reply.value(QStringLiteral("reply_bubble")).toMap().value(QStringLiteral("bubble_id")).toString();
}

// The button of the reply with that action key, looked for in the menus too.
QVariantMap buttonOf(const QVariantList &buttons, const QString &actionKey)
{
    for (const QVariant &item : buttons) {
        const QVariantMap button = item.toMap();
        if (button.value(QStringLiteral("action_key")).toString() == actionKey)
            return button;
        const QVariantMap child = buttonOf(button.value(QStringLiteral("child_nodes")).toList(), actionKey);
        if (!child.isEmpty())
            return child;
    }
    return QVariantMap();
}

QVariantMap buttonOf(const QVariantMap &reply, const QString &actionKey)
{
    return buttonOf(reply.value(QStringLiteral("reply_bubble"))
                        .toMap()
                        .value(QStringLiteral("non_decision_panel"))
                        .toMap()
                        .value(QStringLiteral("custom_buttons"))
                        .toList(),
                    actionKey);
}

bool waitForDownload(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (fenronavimobridge::control::finishedDownloads() > 0)
            return true;
    }
    DemoHost::print(QStringLiteral("host: the bridge did not place the resource within %1 s").arg(timeoutMs / 1000));
    return false;
}
} // namespace

int runRecommendFlow(DemoHost &host, const QStringList &args, const DemoRecommendFlow &flow)
{
    const QString folder = demoOutputFolder(flow.name);
    const int slide = 2;
    // The host's main window with its template bridge, which downloads from
    // the resource service (the emulator) and places what the user picks.
    KxMainWindow window;
    fenronavimobridge::control::install(&window);
    fenronavimobridge::control::setScripted(false);
    fenronavimobridge::control::setResourceServiceUrl(host.serviceUrl());
    kxApp->setCurrentMainWindow(&window);
    const QString key = QStringLiteral("demo-") + flow.name;
    QString error;
    int rc = 1;
    const QJsonObject before = demoSnapshot(host.presentation());
    if (!host.openSession(key, &error)) {
        DemoHost::print(QStringLiteral("host: %1").arg(error));
    } else {
        KYexHostControl::setCurrentSlide(host.presentation(), slide);
        const QString topic = slideTitle(before, slide);
        DemoHost::print(QStringLiteral("host: slide %1 shown (\"%2\")").arg(slide).arg(topic));
        host.sendMessage(key, {{QStringLiteral("function_code"), flow.functionCode}, {QStringLiteral("msg_content"), topic}});
        bool ok = host.waitForAnswer() && !host.lastGraphicReply().isEmpty();
        if (ok) {
            const QVariantMap page = host.lastGraphicReply();
            host.sendBubbleEvent(key, QStringLiteral("non_decision"),
                                 {{QStringLiteral("bubble_id"), bubbleOf(page)},
                                  {QStringLiteral("action_key"), QStringLiteral("change")},
                                  {QStringLiteral("attrs"), buttonOf(page, QStringLiteral("change")).value(QStringLiteral("attrs"))}});
            ok = host.waitForAnswer();
        }
        if (ok) {
            const QVariantMap page = host.lastGraphicReply();
            const QVariantMap style = buttonOf(page, flow.style);
            host.sendBubbleEvent(key, QStringLiteral("non_decision"),
                                 {{QStringLiteral("bubble_id"), bubbleOf(page)},
                                  {QStringLiteral("action_key"), flow.style},
                                  {QStringLiteral("attrs"), style.value(QStringLiteral("attrs"))}});
            ok = host.waitForAnswer() && bubbleOf(host.lastGraphicReply()) != bubbleOf(page);
        }
        if (ok) {
            const QVariantMap page = host.lastGraphicReply();
            const QVariantMap image = graphicOf(page).value(QStringLiteral("images")).toList().value(0).toMap();
            DemoHost::print(QStringLiteral("host: the user picks \"%1\"")
                                .arg(image.value(QStringLiteral("origin_meta_data")).toMap().value(QStringLiteral("resource_name")).toString()));
            host.sendBubbleEvent(key, QStringLiteral("graphic_img"),
                                 {{QStringLiteral("bubble_id"), bubbleOf(page)},
                                  {QStringLiteral("msg_seq"), QStringLiteral("1")},
                                  {QStringLiteral("image_id"), image.value(QStringLiteral("id"))},
                                  {QStringLiteral("origin_meta_data"), image.value(QStringLiteral("origin_meta_data"))}});
            ok = waitForDownload(20000);
        }
        if (ok) {
            const QJsonObject after = demoSnapshot(host.presentation());
            printDemoSlides(QStringLiteral("after the pick"), after);
            auto shapeCount = [slide](const QJsonObject &snapshot) {
                return snapshot.value(QStringLiteral("slides")).toArray().at(slide - 1).toObject().value(QStringLiteral("shapes")).toArray().size();
            };
            DemoHost::print(QStringLiteral("host: slide %1 holds %2 shapes, %3 before the pick; undo step \"%4\"")
                                .arg(slide)
                                .arg(shapeCount(after))
                                .arg(shapeCount(before))
                                .arg(KYexHostControl::undoStack(host.presentation()).value(
                                    KYexHostControl::undoStack(host.presentation()).size() - 1)));
            const int written = writeChangedSlides(host.presentation(), before, after, folder, flow.name);
            DemoHost::print(QStringLiteral("host: %1 picture(s) of changed slides in %2").arg(written).arg(folder));
            rc = written > 0 ? 0 : 1;
        }
        host.closeSession(key);
    }
    kxApp->setCurrentMainWindow(nullptr);
    return rc;
}
