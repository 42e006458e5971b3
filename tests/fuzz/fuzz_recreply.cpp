// The reply of a recommendation request: the input is the reply's data text,
// handed to the reply slot of an icon and of a picture intention, followed by
// a "change" and a pick of the first image shown. No crash, and what is shown
// holds the kind's page.
#include "fuzzsupport.h"

#include "core/entry/kyexnavimo.h"
#include "hoxel/kfenronavimobridgecontrol.h"
#include "hoxel/kxmainwindow.h"
#include "intentions/templates/recommend/kreciconintention.h"
#include "intentions/templates/recommend/krecpictureintention.h"
#include "mralite/kdatacollection.h"
#include "mralite/kxapplication.h"

#include <QMetaObject>

#include <memory>

namespace {
// Keeps the replies in arrival order, so the newest is last. The class is declared in a source
// file, which is why its moc output is included at the end.
class PanelRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QVariantMap> replies;
public Q_SLOTS:
    // Reached by its name, given as the text "onReply" in the callbacks below, so a rename here
    // must be made there too.
    void onReply(const QVariantMap &map) { replies.append(map); }
};

// One set of objects for the whole process, shared by all inputs and never deleted; what a run
// leaves in it must be cleared by hand.
struct Host
{
    KxMainWindow *window = nullptr;
    PanelRecorder *panel = nullptr;
    KYexNavimo *navimo = nullptr;
};

Host &host()
{
    static Host h = [] {
        // The application object of the host (its main window holds the bridge).
        kyexfuzz::ensureHostApp();
        Host made;
        made.window = new KxMainWindow;
        fenronavimobridge::control::install(made.window);
        kxApp->setCurrentMainWindow(made.window);
        made.panel = new PanelRecorder;
        // The null last argument means the session has no document, unlike the picture page's
        // deck.
        made.navimo = new KYexNavimo(QStringLiteral("fuzz"), QVariantMap(),
                                     KNavimoCallback(made.panel, QStringLiteral("onReply")), nullptr);
        return made;
    }();
    return h;
}

// Searches from the newest reply back and goes by the presence of "images", so an empty list still
// counts as a page. With no such reply the map is empty.
QVariantMap lastGraphic(const QList<QVariantMap> &replies)
{
    for (int i = replies.size() - 1; i >= 0; --i) {
        const QVariantMap data =
            replies.at(i).value(QStringLiteral("reply_bubble")).toMap().value(QStringLiteral("bubble_data")).toMap();
        if (data.contains(QStringLiteral("images")))
            return data;
    }
    return QVariantMap();
}

void run(KRecommendIntention *intention, const QString &dataText)
{
    Host &h = host();
    h.panel->replies.clear();
    // Both events below carry the same "B1" as their bubble id.
    intention->setIntentionBubbleId(QStringLiteral("B1"));
    // A leading "P" makes the part one still in process, "E" a failed one.
    QVariantMap map{{QStringLiteral("data"), dataText}, {QStringLiteral("msg_finished"), !dataText.startsWith('P')}};
    // An "E" text is still marked finished and its result code stays 0; only "error_code" tells of
    // the failure. The letter stays in the data text.
    if (dataText.startsWith('E'))
        map.insert(QStringLiteral("error_code"), QStringLiteral("500"));
    // The direct connection runs the slot to its end before the replies are searched.
    QMetaObject::invokeMethod(intention, "onHandleResponseResult", Qt::DirectConnection, Q_ARG(QString, QString()),
                              Q_ARG(knavimo::KNavimoIpcResult, knavimo::KNavimoIpcResult(0, map)));
    const QVariantMap page = lastGraphic(h.panel->replies);
    const int shown = page.value(QStringLiteral("images")).toList().size();
    kyexfuzz::check(page.isEmpty() || shown == intention->pageSize(), "a page shows exactly one page of resources");

    const KNavimoCallback relay(h.panel, QStringLiteral("onReply"));
    intention->dispatchEvent(QStringLiteral("non_decision"),
                             {{QStringLiteral("bubble_id"), QStringLiteral("B1")}, {QStringLiteral("action_key"), QStringLiteral("change")}},
                             relay);
    // The list is not cleared after the first page, so when "change" brings no new page this finds
    // the first one again.
    const QVariantMap changed = lastGraphic(h.panel->replies);
    kyexfuzz::check(changed.isEmpty() || changed.value(QStringLiteral("images")).toList().size() == intention->pageSize(),
                    "a changed page shows exactly one page of resources");
    // With no images this is an empty map, and the pick is still sent, with invalid values.
    const QVariantMap image = changed.value(QStringLiteral("images")).toList().value(0).toMap();
    intention->dispatchEvent(QStringLiteral("graphic_img"),
                             {{QStringLiteral("bubble_id"), QStringLiteral("B1")},
                              {QStringLiteral("image_id"), image.value(QStringLiteral("id"))},
                              {QStringLiteral("origin_meta_data"), image.value(QStringLiteral("origin_meta_data"))}},
                             relay);
    // An image without origin data must cause no call, one with it exactly one.
    const bool picked = !image.value(QStringLiteral("origin_meta_data")).toMap().isEmpty();
    kyexfuzz::check(fenronavimobridge::control::callsNamed(QStringLiteral("applyFenroRes")).size() == (picked ? 1 : 0),
                    "a shown image is handed to the bridge once");
    // The recorded calls outlast the run: a picked icon would otherwise make the picture run count
    // 2 instead of 1.
    fenronavimobridge::control::clearCalls();
    kdatacollection::control::clear();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Host &h = host();
    // Both kinds read the same text, each intention being destroyed before the next step.
    const QString text = QString::fromUtf8(kyexfuzz::bytes(data, size));
    {
        KRecIconIntention icon(QStringLiteral("ppt_icon"), h.navimo);
        run(&icon, text);
    }
    {
        KRecPictureIntention picture(QStringLiteral("ppt_picture"), h.navimo);
        run(&picture, text);
    }
    return 0;
}

#include "fuzz_recreply.moc"
