// What the picture page sends to its intention: a JSON call map, or an array
// of them, handed to both entries (the value call and the page event) of the
// web panel's picture intention on a small deck shown in a main window (a
// fresh deck for every input).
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
KxMainWindow *window()
{
    static KxMainWindow *made = [] {
        kyexfuzz::ensureHostApp();
        auto *w = new KxMainWindow;
        kxApp->setCurrentMainWindow(w);
        return w;
    }();
    return made;
}

// A fresh deck of two slides for every input, shown in the process's main
// window, and its assistant session: what one input inserted is gone for the
// next one (a deck growing over the run would make every edit slower).
struct Deck
{
    Deck()
    {
        QJsonArray slides;
        for (const char *title : {"Ocean life", "Forests"})
            slides.append(QJsonObject{{"shapes", QJsonArray{QJsonObject{{"id", 9}, {"kind", 1}, {"text", title},
                                                                        {"left", 60}, {"top", 60},
                                                                        {"width", 150}, {"height", 75}}}}});
        deck = KYexHostControl::openPresentation({{"name", "deck.pptx"}, {"slides", slides}});
        document = KYexHostControl::documentOf(deck.get());
        window()->getMdiArea()->addDocument(document.get());
        navimo = new KYexNavimo(QStringLiteral("fuzz"), QVariantMap(), KNavimoCallback(), document.get());
    }
    ~Deck()
    {
        delete navimo;
        window()->getMdiArea()->removeDocument(document.get());
        KYexHostControl::closePresentation(deck.get());
        KYexHostControl::clearCalls();
    }

    KComPtr<IKPresentation> deck;
    KComPtr<IKDocument> document;
    KYexNavimo *navimo = nullptr;
};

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
    window();
    const QVariantList calls = callsOf(QJsonDocument::fromJson(kyexfuzz::bytes(data, size)));
    Deck deck;
    KNewGenerateImgIntention intention(QStringLiteral("kwebaigenerateimage_yex_ai_generate_img_intention"), deck.navimo);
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
