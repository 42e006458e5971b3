/*
 * Carries out the method calls of a page that works with speaker notes: telling a slide's type,
 * writing notes, refreshing the notes view, showing a toast and opening the privacy policy. A
 * message arrives through handleRequest or handleMethodMessage and is dispatched by its "method"
 * name, limited to the names in pageMethods. Each such method reads its input from "params" and
 * answers through the host callback under its own name. The transaction supplies the presentation
 * and brackets the note edits, and one toast widget is kept between calls.
 */
#include "intentions/generation/knewgeneratenoteintention.h"

#include "core/entry/kyexnavimo.h"
#include "core/intentions/kintentionregistry.h"
#include "intentions/pictures/kgenerateimgintention.h"
#include "support/hostui/kyexpanelhost.h"
#include "support/edits/ktransactioncontroller.h"
#include "panels/hostui/kyexnavimoutillite.h"
#include "support/slides/kyexslidehelpers.h"
#include "support/slides/kyexslidenotes.h"
#include "transport/shared/kyexbaselog.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/klitewidgets.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

namespace {
const KIntentionFactoryItem<KNewGenerateNoteIntention> s_newGenerateNoteItem(u"KNewGenerateNoteIntention",
                                                                             u"yex_ai_generate_note_intention");
} // namespace

KNewGenerateNoteIntention::KNewGenerateNoteIntention(const QString &intentionCode, KYexNavimo *navimo,
                                                     QObject *parent)
    : IIntention(intentionCode, navimo, parent)
{
    // The transaction may be null, and the other methods that use it check for that as well.
    if (m_transaction)
        m_transaction->setName(QCoreApplication::translate("kyexnavimo_translate", "newGenerateNote"));
}

KNewGenerateNoteIntention::~KNewGenerateNoteIntention() = default;

// The names a message may call. A new method for the page has to be added here too, or its
// messages are refused.
const QStringList &KNewGenerateNoteIntention::pageMethods()
{
    static const QStringList methods = {QStringLiteral("judgeSlideType"), QStringLiteral("updateNotePagesHeight"),
                                        QStringLiteral("showAiToast"), QStringLiteral("insertNoteBySlideIndex"),
                                        QStringLiteral("openPrivacySecurityUrl")};
    return methods;
}

KLiteToastWidget *KNewGenerateNoteIntention::toast() const
{
    return m_toast;
}

// Null without a transaction; the callers hand the result to the slide helpers as it is.
IKPresentation *KNewGenerateNoteIntention::presentation() const
{
    return m_transaction ? m_transaction->host() : nullptr;
}

bool KNewGenerateNoteIntention::handleMethodMessage(const QVariantMap &message)
{
    return invokeMessageMethod(this, message, pageMethods());
}

void KNewGenerateNoteIntention::handleRequest(const knavimo::KNavimoIpcResult &request)
{
    const QString method = request.resultMap.value(QStringLiteral("method")).toString();
    // A named method that could not be called is answered with a false status at the top level,
    // not inside "params": "foo" gives method "foo", status false. A message without a method name
    // gets no answer.
    if (!invokeMessageMethod(this, request.resultMap, pageMethods()) && !method.isEmpty())
        answerPage(QVariantMap{{QStringLiteral("method"), method}, {QStringLiteral("status"), false}});
}

void KNewGenerateNoteIntention::answerPage(const QVariantMap &map)
{
    postToHostCallback(map);
}

void KNewGenerateNoteIntention::answer(const QString &method, const QVariantMap &params)
{
    answerPage(QVariantMap{{QStringLiteral("method"), method}, {QStringLiteral("params"), params}});
}

// Always answers. Without an active presentation "slideType" is empty, and a missing "index" reads
// as 0; the index is sent back so that the page can tell which slide the answer is for.
void KNewGenerateNoteIntention::judgeSlideType(const QVariantMap &message)
{
    const QVariantMap params = message.value(QStringLiteral("params")).toMap();
    const int index = params.value(QStringLiteral("index")).toInt();
    QString kind;
    if (activePresentationObject())
        kind = slideModelType(presentation(), index);
    const QVariantMap reply{{QStringLiteral("method"), QStringLiteral("judgeSlideType")},
                            {QStringLiteral("params"),
                             QVariantMap{{QStringLiteral("index"), index}, {QStringLiteral("slideType"), kind}}}};
    logVariantMap(QStringLiteral("KNewGenerateNoteIntention::judgeSlideType"), reply);
    answerPage(reply);
}

// Writes each note in an edit step of its own and sends one answer for the whole list. Entries
// that are not objects are skipped before a step is begun.
void KNewGenerateNoteIntention::insertNoteBySlideIndex(const QVariantMap &message)
{
    const QVariantMap params = message.value(QStringLiteral("params")).toMap();
    const QJsonArray notes = QJsonArray::fromVariantList(params.value(QStringLiteral("notes")).toList());
    bool status = false;
    for (const QJsonValue &value : notes) {
        if (!value.isObject())
            continue;
        const QJsonObject note = value.toObject();
        // The argument changes once a note has been written. For three notes of which the first
        // has no text, the calls are begin(0) and end(false), begin(0) and end(true), begin(2) and
        // end(true).
        if (m_transaction)
            m_transaction->begin(status ? 2 : 0);
        QVariantMap options{{QStringLiteral("replaceOldText"), true}};
        // A note for no slide of the deck (no "slideIndex", or past the last
        // slide) or without text writes nothing: no edit step, and it does
        // not count as written.
        const bool written = writeSlideNotes(presentation(), note.value(QStringLiteral("content")).toString(),
                                             note.value(QStringLiteral("slideIndex")).toInt(), options);
        if (m_transaction)
            m_transaction->end(written);
        // One written note is enough for a true status; an empty list answers false.
        status = status || written;
    }
    answer(QStringLiteral("insertNoteBySlideIndex"), QVariantMap{{QStringLiteral("status"), status}});
}

void KNewGenerateNoteIntention::showAiToast(const QVariantMap &message)
{
    const QVariantMap params = message.value(QStringLiteral("params")).toMap();
    // The key is tested first because a missing value would convert to 0, and a missing "autoHide"
    // to false, instead of the defaults 1 and true.
    const int messageType = params.contains(QStringLiteral("messageType"))
                                ? params.value(QStringLiteral("messageType")).toInt()
                                : 1;
    const bool autoHide = params.contains(QStringLiteral("autoHide")) ? params.value(QStringLiteral("autoHide")).toBool()
                                                                      : true;
    const QString text = params.value(QStringLiteral("toastText")).toString();
    bool status = false;
    if (!text.isEmpty()) {
        // An existing toast is used again, so "messageType" and "autoHide" take effect only when
        // the widget is built here; later calls change its text. It has no parent, and Qt deletes
        // it when it closes.
        if (!m_toast) {
            auto *toast = new KLiteToastWidget(nullptr);
            toast->setWindowFlags(toast->windowFlags() | Qt::Tool);
            toast->setAttribute(Qt::WA_DeleteOnClose);
            toast->setMessageType(messageType);
            toast->setShowUpTime(0);
            toast->setStayTime(2000);
            toast->setFadeOutTime(0);
            // A toast that does not hide by itself gets a close button, so the user can dismiss
            // it.
            toast->setDefaultCloseButtonVisible(!autoHide);
            toast->setAutoHide(autoHide);
            toast->setAutoVisible(true);
            m_toast = toast;
        }
        m_toast->setText(text);
        KxMainWindow *window = kyexpanels::currentMainWindow();
        // The status is true only when this call brings the toast up. One that is already visible
        // just gets the new text, and without a main window nothing is shown; both answer false.
        if (!m_toast->isVisible() && window) {
            m_toast->showAt(window->floatingPanelParent());
            status = true;
        }
    }
    answer(QStringLiteral("showAiToast"), QVariantMap{{QStringLiteral("status"), status}});
}

void KNewGenerateNoteIntention::openPrivacySecurityUrl(const QVariantMap &)
{
    // The call's outcome is not read, so the answer says only that opening was requested.
    KYexnavimoUtilLite::openPrivacyPolicyPage();
    answer(QStringLiteral("openPrivacySecurityUrl"), QVariantMap{{QStringLiteral("status"), true}});
}

void KNewGenerateNoteIntention::updateNotePagesHeight(const QVariantMap &)
{
    // Without a navimo object the notification is not sent at all and the answer is false.
    const bool status = navimo() && sendNotesChangedNotification(presentation());
    answer(QStringLiteral("updateNotePagesHeight"), QVariantMap{{QStringLiteral("status"), status}});
}
