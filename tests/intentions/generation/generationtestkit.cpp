/*
 * Runs an assistant session against an emulated service and reads the results back as JSON. SetUp
 * starts the emulator and creates the manager; openDeck then opens a presentation and binds
 * session "s1" to its document. Messages and bubble events go in through the manager, and the
 * replies arrive in the panel, where tests search them. Slide and notes text is read from the
 * host's JSON form of the deck, so openDeck has to come before those helpers.
 */
#include "generationtestkit.h"

#include "core/intentions/iintention.h"
#include "knavimosdk/knavimosdkcontrol.h"
#include "kyextestutil.h"
#include "mralite/kmxqinfoc.h"
#include "vrx/ksettings.h"

#include <QJsonDocument>

// Declared by hand with C linkage, so both names, including the spelling of DestoryNavimoManager,
// must match the exported symbols exactly.
extern "C" KNavimoManager *CreateNavimoManager();
extern "C" void DestoryNavimoManager(KNavimoManager **manager);

namespace gentest {

namespace {
// A "text" value wins over "paragraphs". Otherwise the paragraphs are joined with a carriage
// return, so "a" and "b" give "a\rb"; with neither key the result is empty.
QString shapeTextOf(const QJsonObject &shape)
{
    if (shape.contains("text"))
        return shape.value("text").toString();
    QStringList paragraphs;
    for (const QJsonValue &p : shape.value("paragraphs").toArray())
        paragraphs.append(p.toObject().value("text").toString());
    return paragraphs.join('\r');
}
} // namespace

QString Panel::text(int i) const
{
    // An index past the end yields an empty map and so an empty text, which lets tests ask for a
    // reply that has not come.
    const QVariantMap bubble = replies.value(i).value(QStringLiteral("reply_bubble")).toMap();
    return bubble.value(QStringLiteral("bubble_data")).toString();
}

bool Panel::needsDecision(int i) const
{
    return replies.value(i).value(QStringLiteral("reply_bubble")).toMap().value(QStringLiteral("need_decision")).toBool();
}

QStringList Panel::texts() const
{
    QStringList out;
    for (int i = 0; i < replies.size(); ++i)
        out.append(text(i));
    return out;
}

int Panel::find(const QString &words) const
{
    for (int i = 0; i < replies.size(); ++i) {
        if (text(i).contains(words))
            return i;
    }
    return -1;
}

QJsonObject slideJson(const QString &title, const QString &body, const QString &notes)
{
    QJsonArray shapes{QJsonObject{{"id", 2}, {"placeholder", 1}, {"left", 50}, {"top", 40}, {"width", 860},
                                  {"height", 50}, {"text", title}}};
    // Tested for null, not for empty: leaving the argument out gives no body placeholder, while an
    // empty string that is not null gives a placeholder without text. Notes work the same way.
    if (!body.isNull())
        shapes.append(QJsonObject{{"id", 3}, {"placeholder", 2}, {"left", 50}, {"top", 110}, {"width", 860},
                                  {"height", 380}, {"text", body}});
    QJsonObject slide{{"layout", "标题和内容"}, {"model_type", "text"}, {"shapes", shapes}};
    if (!notes.isNull())
        slide.insert("notes", notes);
    return slide;
}

void GenerationFixture::SetUp()
{
    KYexHostControl::reset();
    kmxqinfoc::control::reset();
    emu = std::make_unique<kyextest::ServiceEmulator>();
    ASSERT_TRUE(emu->isListening());
    kyextest::installDefaultScenario(*emu);
    // The emulator's address is in the settings before the manager exists, so nothing created from
    // here on reads an older one.
    vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kServiceUrlKey), emu->baseUrl().toString());
    manager = CreateNavimoManager();
    yexManager = qobject_cast<KYexNavimoManager *>(manager);
    ASSERT_TRUE(yexManager);
}

KYexNavimo *openDocumentSession(KNavimoManager *manager, IKPresentation *presentation, const KNavimoCallback &callback,
                                KNavimoClientSessionProxy *&session)
{
    const KComPtr<IKDocument> document = KYexHostControl::documentOf(presentation);
    // The document id is the object's address as a decimal number: an address of 0x1000 would give
    // "4096".
    const QString docId = QString::number(qint64(reinterpret_cast<quintptr>(document.get())));
    manager->createNavimo(QStringLiteral("s1"), {{"doc_id", docId}}, callback);
    session = new KNavimoClientSessionProxy;
    // The manager receives a QPointer, which does not own the session. The session is set even
    // when this function returns null, so the caller has to delete it in either case.
    manager->setSession(QStringLiteral("s1"), QPointer<KNavimoClientSessionProxy>(session));
    auto *yexManager = qobject_cast<KYexNavimoManager *>(manager);
    return yexManager ? yexManager->findNavimo(QStringLiteral("s1")) : nullptr;
}

void GenerationFixture::TearDown()
{
    // The manager goes first, while the sessions, the presentation and the emulator it worked with
    // still exist.
    DestoryNavimoManager(&manager);
    delete session;
    session = nullptr;
    earlierSessions.clear();
    presentation.reset();
    emu.reset();
}

void GenerationFixture::openDeck(const QJsonArray &slides)
{
    QString error;
    presentation = KYexHostControl::openPresentation(
        QJsonObject{{"name", "deck.pptx"}, {"folder", "/docs"}, {"slides", slides}}, &error);
    ASSERT_TRUE(presentation) << error.toStdString();
    // openDocumentSession overwrites the session pointer, so the previous session is moved to the
    // list first; otherwise TearDown could not delete it.
    if (session)
        earlierSessions.emplace_back(session);
    navimo = openDocumentSession(manager, presentation.get(), panel.callback(), session);
    ASSERT_TRUE(navimo);
}

void GenerationFixture::send(const QVariantMap &message)
{
    manager->handleMessage(QStringLiteral("s1"), message, panel.callback());
}

void GenerationFixture::bubbleEvent(const QString &name, const QVariantMap &event)
{
    manager->handleBubbleEvent(QStringLiteral("s1"), name, event, panel.callback());
}

void GenerationFixture::stop(const QVariantMap &event)
{
    manager->stopIntention(QStringLiteral("s1"), event);
}

bool GenerationFixture::waitForText(const QString &words, int ms)
{
    // All replies so far are searched, so words from an earlier message also satisfy the wait.
    return kyextest::waitFor([&] { return panel.find(words) >= 0; }, ms);
}

IIntention *GenerationFixture::current() const
{
    // Null means either that no deck session is open or that no intention is current.
    return navimo ? navimo->currentIntention() : nullptr;
}

QList<kyextest::EmulatorRequest> GenerationFixture::completionRequests() const
{
    return emu->requests(QStringLiteral("/sdk/send_completion_msg"));
}

QString GenerationFixture::functionCodeOf(const kyextest::EmulatorRequest &request)
{
    // A missing level in the body gives an empty object, so a request of another form ends in an
    // empty code instead of a failure.
    return request.json()
        .value("data")
        .toObject()
        .value("biz_body")
        .toObject()
        .value("function_code")
        .toString();
}

QJsonObject GenerationFixture::parametersOf(const kyextest::EmulatorRequest &request)
{
    return request.json()
        .value("data")
        .toObject()
        .value("biz_body")
        .toObject()
        .value("function_parameters")
        .toObject();
}

QString notesOfSlide(IKPresentation *presentation, int slideIndex)
{
    const QJsonArray slides = KYexHostControl::presentationJson(presentation).value("slides").toArray();
    // Notes come in two forms: a plain string, or a page with shapes whose placeholder 2 holds the
    // text. Slide 3 is read from array position 2, and an index outside the deck gives an empty
    // string.
    const QJsonValue notes = slides.at(slideIndex - 1).toObject().value("notes");
    if (notes.isString())
        return notes.toString();
    for (const QJsonValue &shape : notes.toObject().value("shapes").toArray()) {
        if (shape.toObject().value("placeholder").toInt() == 2)
            return shapeTextOf(shape.toObject());
    }
    return QString();
}

QString GenerationFixture::notesOf(int slideIndex) const
{
    return notesOfSlide(presentation.get(), slideIndex);
}

QString GenerationFixture::shapeText(int slideIndex, uint32_t shapeId) const
{
    const QJsonArray slides = KYexHostControl::presentationJson(presentation.get()).value("slides").toArray();
    for (const QJsonValue &shape : slides.at(slideIndex - 1).toObject().value("shapes").toArray()) {
        if (uint32_t(shape.toObject().value("id").toInt()) == shapeId)
            return shapeTextOf(shape.toObject());
    }
    return QString();
}

} // namespace gentest
