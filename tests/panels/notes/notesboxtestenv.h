/*
 * Builds a deck from JSON, drives a notes controller over it and reads the outcome back as plain
 * values a test can compare. A test calls openDeck, then openBox, then send and waitForResult,
 * because each step uses the document or box left in the fixture by the one before. The reading
 * helpers take their data from three places: the presentation's JSON, the requests the emulator
 * recorded, and the toasts and events captured by the control namespaces. Those captures are
 * process-wide, so SetUp clears them before each test.
 */
#pragma once
// The speaker-notes box against the service emulator: a main window showing
// a deck (slides with a title, a body and notes), the SDK stand-in pointed at
// the emulator with its default scenario, and a box opened on the deck.
#include "defaultscenario.h"
#include "kyextestutil.h"
#include "serviceemulator.h"

#include "panels/notes/kgeneratenotecontroller.h"
#include "panels/notes/knotescompletedwidget.h"
#include "panels/notes/knoteseditwidget.h"
#include "panels/notes/knotesloadingwidget.h"
#include "panels/widgets/kyexcomboboxbuttonwidget.h"
#include "mralite/klitewidgets.h"
#include <QApplication>
#include <QSignalSpy>

#include "hoxel/kxmainwindow.h"
#include "knavimosdk/knavimosdkcontrol.h"
#include "mra/kcomptr.h"
#include "mra/mradocument.h"
#include "mralite/kmxqinfoc.h"
#include "mralite/klitewidgetscontrol.h"
#include "mralite/kxapplication.h"
#include "mralite/kxapplicationcontrol.h"
#include "vrx/ksettings.h"
#include "yexcore/kyexhostcontrol.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <memory>

namespace notestest {

// A slide with a title and a body; an empty title gives a slide without text.
inline QJsonObject slide(const QString &title, const QString &notes = QString(), const QString &kind = "text")
{
    // With the title "Intro" the shapes hold "Intro" and "Intro body"; with an empty title the
    // array stays empty but is still written to the slide.
    QJsonArray shapes;
    if (!title.isEmpty())
        shapes = QJsonArray{QJsonObject{{"id", 2}, {"placeholder", 1}, {"left", 50}, {"top", 40}, {"width", 860},
                                        {"height", 50}, {"text", title}},
                            QJsonObject{{"id", 3}, {"placeholder", 2}, {"left", 50}, {"top", 110}, {"width", 860},
                                        {"height", 380}, {"text", title + " body"}}};
    // A slide without a kind has a layout that names none.
    QJsonObject s{{"layout", kind.isEmpty() ? "custom" : "标题和内容"}, {"shapes", shapes}};
    if (!kind.isEmpty())
        s.insert("model_type", kind);
    // The key is left out rather than set to an empty string, and notesOf reads such a slide as
    // having no notes.
    if (!notes.isEmpty())
        s.insert("notes", notes);
    return s;
}

class NotesBoxFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KYexHostControl::reset();
        kxapplication::control::reset();
        klitewidgets::clearToasts();
        kmxqinfoc::control::reset();
        window = std::make_unique<KxMainWindow>();
        window->resize(1280, 800);
        kxApp->setCurrentMainWindow(window.get());
        window->show();
        emu = std::make_unique<kyextest::ServiceEmulator>();
        // A fatal assertion returns from SetUp at once, so the scenario and the service address
        // are set only for a listening emulator.
        ASSERT_TRUE(emu->isListening());
        kyextest::installDefaultScenario(*emu);
        vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kServiceUrlKey), emu->baseUrl().toString());
    }
    void TearDown() override
    {
        // The box is a raw allocation watched by a QPointer, which turns null if the controller
        // was destroyed during the test; the check avoids a second delete.
        if (box)
            delete box.data();
        // Objects released with deleteLater are destroyed here, while the main window still
        // exists, and the application drops its pointer to the window before the window goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kxApp->setCurrentMainWindow(nullptr);
        window.reset();
    }
    void openDeck(const QJsonArray &slides)
    {
        presentation = KYexHostControl::openPresentation(
            QJsonObject{{"name", "deck.pptx"}, {"folder", "/docs"}, {"integrity", "N1"}, {"slides", slides}});
        doc = KYexHostControl::documentOf(presentation.get());
        window->getMdiArea()->addDocument(doc.get());
        KYexHostControl::setActivePresentation(presentation.get());
        // Activates each sub-window in turn, so the last in the list stays active.
        for (KxSubWindow *w : window->getMdiArea()->subWindowList())
            window->getMdiArea()->setActiveSubWindow(w);
    }
    // Opens the box on the deck and waits for its input panel.
    bool openBox()
    {
        box = new KGenerateNoteController(doc.get());
        box->openWithParams(QVariantMap{{"open_position", "toolbar"}});
        return kyextest::waitFor([this] { return box->editWidget() && box->editWidget()->isVisible(); });
    }
    // Calls the controller directly, bypassing the input panel; the slide set travels separately
    // from the range mode.
    void send(const std::set<int> &slides, const QString &require = "for the board", int mode = 4)
    {
        box->onGenerateStart(QVariantMap{{"require", require}, {"slideRange", mode}}, slides);
    }
    // The box is tested on every poll because it may be destroyed while waiting.
    bool waitForResult()
    {
        return kyextest::waitFor([this] { return box && box->completedWidget() && box->completedWidget()->isVisible(); });
    }
    // Takes a 1-based slide number. Notes are either a plain string or an object with shapes,
    // where the first shape with placeholder 2 decides: its text, or else its paragraphs joined
    // with a carriage return, so "a" and "b" give "a\rb".
    QString notesOf(int index) const
    {
        const QJsonArray slides = KYexHostControl::presentationJson(presentation.get()).value("slides").toArray();
        const QJsonValue notes = slides.at(index - 1).toObject().value("notes");
        if (notes.isString())
            return notes.toString();
        for (const QJsonValue &shape : notes.toObject().value("shapes").toArray()) {
            const QJsonObject o = shape.toObject();
            if (o.value("placeholder").toInt() != 2)
                continue;
            if (o.contains("text"))
                return o.value("text").toString();
            QStringList paragraphs;
            for (const QJsonValue &p : o.value("paragraphs").toArray())
                paragraphs << p.toObject().value("text").toString();
            return paragraphs.join("\r");
        }
        return QString();
    }
    // A request lacking the code adds an empty string, so positions still match completionBodies.
    QStringList requestCodes() const
    {
        QStringList codes;
        for (const kyextest::EmulatorRequest &r : emu->requests("/sdk/send_completion_msg"))
            codes << r.json().value("data").toObject().value("biz_body").toObject().value("function_code").toString();
        return codes;
    }
    QList<QJsonObject> completionBodies() const
    {
        QList<QJsonObject> out;
        for (const kyextest::EmulatorRequest &r : emu->requests("/sdk/send_completion_msg"))
            out << r.json().value("data").toObject();
        return out;
    }
    QStringList toastTexts() const
    {
        QStringList texts;
        for (const auto &t : klitewidgets::shownToasts())
            if (t)
                texts << t->text();
        return texts;
    }
    QStringList scenes() const
    {
        QStringList out;
        for (const auto &e : kmxqinfoc::control::eventsNamed("ai_finishrequest"))
            out << e.fields.value("scene");
        return out;
    }

    std::unique_ptr<KxMainWindow> window;
    std::unique_ptr<kyextest::ServiceEmulator> emu;
    KComPtr<IKPresentation> presentation;
    KComPtr<IKDocument> doc;
    QPointer<KGenerateNoteController> box;
};

} // namespace notestest
