// What the AI dock sends to the presentation: any JSON object handed to the
// dock bridge as a dock event (attached, dispatched and exported) about a
// small deck. A "subwindow_id" of "deck" stands for the deck's own window.
// Picture addresses and outline payloads are not followed: they would reach
// the network and the generation boxes, not the message parser.
#include "fuzzsupport.h"

#include "core/context/kxyexosmarihandler.h"
#include "hoxel/kxmainwindow.h"
#include "mralite/kxapplication.h"
#include "yexcore/kyexhostcontrol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Names are matched exactly, case included, against the method picked from the message.
const QStringList kNotFollowed{QStringLiteral("applyImage"), QStringLiteral("createPptFromOutline"),
                               QStringLiteral("createSlidesFromOutline"), QStringLiteral("showToast")};

// Three slides with one shape each: plain words, a text with a carriage return inside, and an
// empty text.
QJsonObject deck()
{
    QJsonArray slides;
    for (const char *text : {"one two", "three\rfour", ""})
        slides.append(QJsonObject{{"shapes", QJsonArray{QJsonObject{{"kind", 17}, {"text", text}}}}});
    return {{"name", "deck.pptx"}, {"slides", slides}};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    // Bytes that are not a JSON object give an empty object, and the run goes on with it.
    QJsonObject message = QJsonDocument::fromJson(kyexfuzz::bytes(data, size)).object();
    KYexHostControl::reset();
    KComPtr<IKPresentation> presentation = KYexHostControl::openPresentation(deck());
    const QString sid = QString::number(KYexHostControl::subWindowNumber(presentation.get()));
    QJsonObject payload = message.value(QStringLiteral("data")).toObject();
    QJsonObject info = payload.value(QStringLiteral("basic_info")).toObject();
    // The window number is known only once the deck is open, so an input names it "deck". The Qt
    // JSON objects read above are copies, so each changed level must be inserted back into its
    // parent or the message would still say "deck".
    if (info.value(QStringLiteral("subwindow_id")).toString() == QLatin1String("deck")) {
        info.insert(QStringLiteral("subwindow_id"), sid);
        payload.insert(QStringLiteral("basic_info"), info);
        message.insert(QStringLiteral("data"), payload);
    }
    // A non-empty "business_info" decides alone; "event_name" counts only when it is missing or
    // empty.
    const QJsonObject business = payload.value(QStringLiteral("business_info")).toObject();
    const QString method = business.isEmpty() ? payload.value(QStringLiteral("event_name")).toString()
                                              : business.value(QStringLiteral("method")).toString();
    // Leaving here is clean for the application object, as no child is set yet; the deck stays
    // open until the next input's reset.
    if (kNotFollowed.contains(method))
        return 0;

    // Declared outside the handler's block so that it outlives the handler.
    KVintraChildProcess child;
    kxApp->setChildProcess(&child);
    {
        KxYexOsmariHandler handler;
        const KDockPanelEventMsg event = KDockPanelEventMsg::fromJson(message);
        handler.connectDocumentEvents(event.basicInfo.subwindowId);
        handler.invokeDockMethod(message);
        const QString exported = handler.exportPresentationContent(message);
        kyexfuzz::check(exported.isEmpty() || QJsonDocument::fromJson(exported.toUtf8()).isObject(),
                        "the export is empty or a JSON object");
        for (const auto &sent : child.sentMessages()) {
            const QJsonObject reply = QJsonDocument::fromJson(sent.json).object();
            // Text that fails to parse also ends up as an empty object, so this catches it too.
            kyexfuzz::check(!reply.isEmpty(), "every message to the dock is a JSON object");
            if (!reply.value(QStringLiteral("is_notify")).toBool()) {
                // A code sent as a JSON number reads as an empty string and fails here.
                kyexfuzz::check(reply.value(QStringLiteral("code")).toString().size() == 9,
                                "a reply has a nine-character code");
                kyexfuzz::check(reply.value(QStringLiteral("task_id")) == QJsonValue(event.taskId),
                                "a reply carries the request's task id");
            }
        }
        // The count spans all three calls above, notifications included.
        kyexfuzz::check(child.sentMessages().size() <= 1, "one dock event gets at most one reply");
    }
    // The application holds a pointer to a local, so it is cleared before the child goes out of
    // scope.
    kxApp->setChildProcess(nullptr);
    KYexHostControl::reset();
    return 0;
}
