// What the text web page sends to its script interface: any JSON object as
// the params of every page method (without a controller) and as a decision
// put into a small deck's selected text box; its "content" read for
// paragraph levels and its "url" checked for signing.
#include "fuzzsupport.h"

#include "text2text/web/kyextext2textwebhandle.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/kxapplication.h"
#include "vrx/ksettings.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexselectioncontrol.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {
const char kBase[] = "https://ai.example.test/gateway";

KxMainWindow &window()
{
    static KxMainWindow *made = new KxMainWindow;
    return *made;
}

// A deck of one slide whose body box is selected, shown in the process's
// main window.
struct Deck
{
    Deck()
    {
        KYexHostControl::reset();
        const QJsonObject body{{"id", 3}, {"placeholder", 2}, {"left", 50}, {"top", 110},
                               {"width", 600}, {"height", 300}, {"text", "Alpha beta"}};
        presentation = KYexHostControl::openPresentation(
            QJsonObject{{"name", "fuzz.pptx"}, {"slides", QJsonArray{QJsonObject{{"shapes", QJsonArray{body}}}}}});
        document = KYexHostControl::documentOf(presentation.get());
        window().getMdiArea()->addDocument(document.get());
        kxApp->setCurrentMainWindow(&window());
        KYexHostControl::setActivePresentation(presentation.get());
        KYexSelectionControl::selectText(presentation.get(), 3, 0, 5);
    }
    ~Deck()
    {
        window().getMdiArea()->removeDocument(document.get());
        kxApp->setCurrentMainWindow(nullptr);
    }

    KComPtr<IKPresentation> presentation;
    KComPtr<IKDocument> document;
};

void setUp()
{
    static const bool done = [] {
        kyexfuzz::ensureHostApp();
        vrx::KPluginsSettings().setValue(QStringLiteral("kyexaigc/webSignPrefixes"), QStringLiteral("/v1/"));
        return true;
    }();
    Q_UNUSED(done);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    setUp();
    const QVariantMap params = QJsonDocument::fromJson(kyexfuzz::bytes(data, size)).object().toVariantMap();

    const QString content = params.value(QStringLiteral("content")).toString();
    const QVector<int> levels = KYexText2TextWebHandle::paragraphLevels(content);
    kyexfuzz::check(levels.size() == content.count(QLatin1Char('\n')) + 1, "one level per paragraph");
    for (int level : levels)
        kyexfuzz::check(level == 0 || level == 1, "levels are 0 or 1");

    const QString url = params.value(QStringLiteral("url")).toString();
    if (KYexText2TextWebHandle::isSignableUrl(QLatin1String(kBase), url)) {
        const QUrl full(QLatin1String(kBase) + url);
        kyexfuzz::check(full.host() == QLatin1String("ai.example.test") && full.port() == -1,
                        "a signable url stays on the AI server");
        const QString path = full.path(QUrl::FullyDecoded);
        kyexfuzz::check(path.startsWith(QLatin1String("/gateway/v1/")), "a signable url lies under a prefix");
        kyexfuzz::check(!path.split(QLatin1Char('/')).contains(QStringLiteral("..")), "no parent segments");
    }

    // Without a controller only the decision, the history and the privacy
    // query are handled; every call answers 0 or 0x80004005.
    Deck deck;
    KYexText2TextWebHandle orphan(nullptr, deck.presentation.get());
    for (const QString &method : KYexText2TextWebHandle::pageMethods()) {
        if (method == QLatin1String("onDecisiononClick") || method == QLatin1String("showHistory"))
            continue;
        KJSVariant ret;
        const HRESULT hr = orphan.callJsApi(method, params, ret);
        kyexfuzz::check(hr == S_OK || hr == E_FAIL, "a page method answers 0 or 0x80004005");
        if (method != QLatin1String("getPrivacyDataVisible"))
            kyexfuzz::check(hr == E_FAIL, "no controller, no answer");
    }

    // The decision on the selected characters of the deck's body box.
    KYexText2TextWebHandle handle(nullptr, deck.presentation.get());
    handle.setAddTextFramePolicy(params.value(QStringLiteral("policy")).toInt());
    handle.setAppendToSelection(params.value(QStringLiteral("append")).toBool());
    KJSVariant ret;
    const HRESULT hr = handle.onDecisiononClick(params, ret);
    kyexfuzz::check(hr == (params.contains(QStringLiteral("type")) && params.contains(QStringLiteral("content"))
                               ? S_OK
                               : E_FAIL),
                    "only a missing type or content refuses a decision");
    kyexfuzz::check(hr == E_FAIL || ret.isUndefined(), "a decision leaves ret untouched");
    QCoreApplication::processEvents();
    return 0;
}
