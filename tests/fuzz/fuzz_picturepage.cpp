// What the picture page sends to its intention: a JSON call map, or an array
// of them, handed to both entries (the value call and the page event) of the
// web panel's picture intention on a small deck shown in a main window.
// Only the listed methods run: any other name answers nothing, sends nothing
// to the page, ends nothing and leaves the deck alone.
#include "fuzzsupport.h"

#include "core/entry/kyexnavimo.h"
#include "hoxel/kxmainwindow.h"
#include "intentions/pictures/knewgenerateimgintention.h"
#include "mralite/klitewidgets.h"
#include "mralite/klitewidgetscontrol.h"
#include "mralite/kxapplication.h"
#include "yexcore/kyexhostcontrol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
struct Host
{
    KComPtr<IKPresentation> deck;
    KxMainWindow *window = nullptr;
    KYexNavimo *navimo = nullptr;
};

Host &host()
{
    static Host h = [] {
        kyexfuzz::ensureHostApp();
        Host made;
        QJsonArray slides;
        for (const char *title : {"Ocean life", "Forests"})
            slides.append(QJsonObject{{"shapes", QJsonArray{QJsonObject{{"id", 9}, {"kind", 1}, {"text", title},
                                                                        {"left", 60}, {"top", 60},
                                                                        {"width", 150}, {"height", 75}}}}});
        made.deck = KYexHostControl::openPresentation({{"name", "deck.pptx"}, {"slides", slides}});
        KComPtr<IKDocument> document = KYexHostControl::documentOf(made.deck.get());
        made.window = new KxMainWindow;
        made.window->getMdiArea()->addDocument(document.get());
        kxApp->setCurrentMainWindow(made.window);
        made.navimo = new KYexNavimo(QStringLiteral("fuzz"), QVariantMap(), KNavimoCallback(), document.get());
        return made;
    }();
    return h;
}

QVariantList callsOf(const QJsonDocument &doc)
{
    if (doc.isArray())
        return doc.array().toVariantList();
    if (doc.isObject())
        return {doc.object().toVariantMap()};
    return {};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Host &h = host();
    const QVariantList calls = callsOf(QJsonDocument::fromJson(kyexfuzz::bytes(data, size)));
    KNewGenerateImgIntention intention(QStringLiteral("kwebaigenerateimage_yex_ai_generate_img_intention"), h.navimo);
    int sent = 0;
    int ended = 0;
    QObject::connect(&intention, &IIntention::sigSendMsg, [&sent](const QVariantMap &) { ++sent; });
    QObject::connect(&intention, &IIntention::sigRequestDestroy, [&ended](const QString &) { ++ended; });
    for (const QVariant &element : calls) {
        const QVariantMap call = element.toMap();
        const QString method = call.value(QStringLiteral("method")).toString();
        const bool valueMethod = KNewGenerateImgIntention::valueMethods().contains(method);
        const bool messageMethod = KNewGenerateImgIntention::messageMethods().contains(method);
        const int sentBefore = sent;
        const int callsBefore = KYexHostControl::calls().size();
        klitewidgets::clearToasts();

        const QVariant value = intention.callFunction(QStringLiteral("fuzz"), call);
        if (method.isEmpty())
            kyexfuzz::check(value.userType() == QMetaType::QString && value.toString().isEmpty(),
                            "an empty method answers an empty text");
        else if (!valueMethod)
            kyexfuzz::check(!value.isValid(), "a method off the value list answers nothing");

        const bool handled = intention.receiveNotifyEvent(QStringLiteral("page_event"), call);
        kyexfuzz::check(!handled || messageMethod, "only a listed page method runs as an event");
        if (!valueMethod && !messageMethod) {
            kyexfuzz::check(sent == sentBefore, "an unlisted method sends nothing to the page");
            kyexfuzz::check(KYexHostControl::calls().size() == callsBefore, "an unlisted method leaves the deck alone");
            kyexfuzz::check(klitewidgets::shownToasts().isEmpty(), "an unlisted method shows nothing");
        }
        kyexfuzz::check(ended == 0, "no page call ends the intention");
    }
    for (const auto &toast : klitewidgets::shownToasts()) {
        if (toast)
            toast->hide();
    }
    klitewidgets::clearToasts();
    return 0;
}
