#pragma once
// A text-to-text controller against the service emulator: a main window
// showing a three-slide deck with slide 2's body selected, the SDK stand-in
// and the AI server (feedback, chat history) on the emulator's default
// scenario, the entry plug-in answering its access checks.
#include "defaultscenario.h"
#include "emulatorcredentials.h"
#include "kyextestutil.h"
#include "serviceemulator.h"

#include "support/selection/kyexshapetext.h"
#include "support/slides/kyexslidehelpers.h"
#include "text2text/box/ktext2textcontentwidget.h"
#include "text2text/controller/ktext2textcontroller.h"
#include "text2text/box/ktext2textgeneratingdlg.h"
#include "text2text/controller/ktext2textinfocollect.h"
#include "panels/widgets/kyextextobjectedit.h"
#include "panels/widgets/ktext2texttextedit.h"
#include "text2text/widgets/kcontinueasktexteditwidget.h"
#include "text2text/widgets/ktextcontentwidget.h"

#include "hoxel/kxmainwindow.h"
#include "knavimosdk/knavimosdkcontrol.h"
#include "mra/mradocument.h"
#include "mralite/kassistantentryplugincontrol.h"
#include "mralite/kdatacollection.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/klitewidgets.h"
#include "mralite/klitewidgetscontrol.h"
#include "mralite/kxapplication.h"
#include "vrx/khostconfig.h"
#include "vrx/ksettings.h"
#include "yexcore/abstractshape.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexselectioncontrol.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QApplication>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>

#include <memory>

namespace t2ttest {

inline QJsonObject slide(const QString &title, const QString &body)
{
    return QJsonObject{{"shapes", QJsonArray{QJsonObject{{"id", 2}, {"placeholder", 1}, {"left", 50}, {"top", 40},
                                                         {"width", 860}, {"height", 50}, {"text", title}},
                                             QJsonObject{{"id", 3}, {"placeholder", 2}, {"left", 50}, {"top", 110},
                                                         {"width", 860}, {"height", 380}, {"text", body}}}}};
}

// A left-button press at a global point, as the application delivers it to target.
inline void clickAt(QWidget *target, const QPoint &global)
{
    QMouseEvent press(QEvent::MouseButtonPress, target->mapFromGlobal(global), global, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// Types a finished answer into the panel as a run does; true once the
// view has finished it.
inline bool finishAnswer(KText2TextContentWidget &panel, const QString &text)
{
    QSignalSpy finished(panel.textView(), &KTextContentWidget::sigFinish);
    panel.startReceiving();
    panel.textView()->appendText(text, true);
    return finished.wait(15000);
}

inline const QString kThemeCode = QStringLiteral("yex_generate_text_refine_theme");

class Text2TextFixture : public ::testing::Test
{
protected:
    // One emulator per process: the AI server's address is read once.
    static kyextest::ServiceEmulator &emu()
    {
        static kyextest::ServiceEmulator *e = [] {
            auto *made = new kyextest::ServiceEmulator;
            kyextest::installDefaultScenario(*made);
            return made;
        }();
        return *e;
    }

    void SetUp() override
    {
        KYexHostControl::reset();
        klitewidgets::clearToasts();
        kdatacollection::control::clear();
        emu().clearRequests();
        window = std::make_unique<KxMainWindow>();
        window->resize(1280, 800);
        kxApp->setCurrentMainWindow(window.get());
        window->show();
        vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kServiceUrlKey),
                                         emu().baseUrl().toString());
        for (const char *key : {"aiapichatserver", "aiapichatserverv5"})
            kdomainmgr::control::setDomainUrl(QLatin1String(key), emu().baseUrl().toString());
        kyextest::useEmulatorCredentials();
        kentryplugin::control::install();
    }
    void TearDown() override
    {
        delete box.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A box that goes closes its AI session: the test is over once that
        // request is answered, not while it is still on its way.
        kyextest::waitUntilIdle();
        kxApp->setCurrentMainWindow(nullptr);
        window.reset();
    }

    // The deck with slide `current` shown and its body selected.
    void openDeck(const QString &body = QStringLiteral("Our team shipped the release on time."), int current = 2)
    {
        presentation = KYexHostControl::openPresentation(QJsonObject{
            {"name", "deck.pptx"},
            {"folder", "/docs"},
            {"integrity", "T1"},
            {"slides", QJsonArray{slide("Quarterly review", "Welcome"), slide("Results", body),
                                  slide("Next steps", "Plan the roadmap")}}});
        doc = KYexHostControl::documentOf(presentation.get());
        window->getMdiArea()->addDocument(doc.get());
        KYexHostControl::setActivePresentation(presentation.get());
        for (KxSubWindow *w : window->getMdiArea()->subWindowList())
            window->getMdiArea()->setActiveSubWindow(w);
        KYexHostControl::setCurrentSlide(presentation.get(), current);
        KYexSelectionControl::selectShapes(presentation.get(), {3});
    }

    void open(const QVariantMap &params)
    {
        box = new KText2TextController(doc.get());
        destroyed = std::make_unique<QSignalSpy>(box.data(), &IYexAigcBoxController::destroy);
        box->openWithParams(params);
    }
    // Polishing sent at once, as the selection bar does.
    void openPolish()
    {
        open({{"function_code", "yex_generate_text_polishing"},
              {"send", true},
              {"Title", "Polish"},
              {"commandId", "Yex_aigc_Polish"}});
    }
    bool waitForAnswers(int n)
    {
        return kyextest::waitFor([&] { return box && box->contentWidget() && box->contentWidget()->historyCount() >= n; });
    }

    QList<QJsonObject> composeBodies() const
    {
        QList<QJsonObject> out;
        for (const kyextest::EmulatorRequest &r : emu().requests("/sdk/__request__")) {
            const QJsonObject body = r.json();
            if (body.value("ext").toObject().value("api_path").toString() == "/office/v5/ai/aigc/completions/compose")
                out << body.value("data").toObject();
        }
        return out;
    }
    QStringList composeCodes() const
    {
        QStringList codes;
        for (const QJsonObject &b : composeBodies())
            codes << b.value("system_prompt").toObject().value("id").toString();
        return codes;
    }
    int sessionCreates() const
    {
        int n = 0;
        for (const kyextest::EmulatorRequest &r : emu().requests("/sdk/__request__"))
            n += r.json().value("ext").toObject().value("api_path").toString() == "/office/v5/ai/sessions/create";
        return n;
    }
    // A shape of the deck by id (on slide 2 unless told) and its text.
    KComPtr<IKShape> shape(uint32_t id, int slideIndex = 2)
    {
        KComPtr<IKSlide> s;
        getSlideAt(presentation.get(), slideIndex, s.put());
        KComPtr<IKShape> out;
        findShapeById(s.get(), id, out.put());
        return out;
    }
    QString textOf(uint32_t id) { return drawingShapeOf(shape(id).get())->text(); }
    QString toastText() const { return box && box->plainToast() ? box->plainToast()->text() : QString(); }
    int eventCount(const QString &name) const { return kdatacollection::control::eventsNamed(name).size(); }

    // A format-1 reply part for the awaited request.
    static knavimo::KNavimoIpcResult part(const char *status, const QString &delta, int errorCode = 0)
    {
        const QJsonObject data{{"stream_status", QLatin1String(status)},
                               {"message_data", QJsonObject{{"id", "m1"}, {"parent_id", "q1"},
                                                            {"content", QJsonObject{{"full", delta}, {"delta", delta}}}}}};
        QVariantMap map{{"data", QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact))}};
        if (errorCode)
            map.insert("error_code", errorCode);
        return knavimo::KNavimoIpcResult(0, map);
    }

    std::unique_ptr<KxMainWindow> window;
    KComPtr<IKPresentation> presentation;
    KComPtr<IKDocument> doc;
    QPointer<KText2TextController> box;
    std::unique_ptr<QSignalSpy> destroyed;
};
} // namespace t2ttest
