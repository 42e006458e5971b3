/*
 * Lets the page inside a web box operate its box and document, and lets the host ask the page
 * before a document closes. Page calls enter through callJsApi, which checks the name and the
 * argument kinds and then runs the method of the same name through the meta-object, with the
 * answer written into the result. In the other direction, events leave as signals whose names end
 * in the document id. The close question joins both: askPageToClose emits the event and waits in a
 * local event loop until closeDocument answers through sigQuitLoop, the deadline passes or the
 * controller is destroyed.
 */
#include "panels/box/iyexaigcwebboxcontroller.h"

#include "core/context/kdockpanelmsg.h"
#include "core/context/kdockpanelsend.h"
#include "panels/web/ikyexaiwebwidget.h"
#include "panels/box/kxyexaigcboxmanager.h"
#include "panels/box/ikyexaiwebpages.h"
#include "support/hostui/kyexpanelhost.h"
#include "panels/web/kjsonvalue.h"
#include "panels/web/kyexdragarea.h"
#include "support/config/kyexconfiggetters.h"
#include "panels/hostui/kyexnavimoutillite.h"
#include "support/selection/kyexshapetext.h"
#include "support/slides/kyexslidehelpers.h"
#include "support/hostui/kyexjsreply.h"
#include "transport/shared/kyexbaselog.h"
#include "transport/shared/kyexpageboundary.h"
#include "usage/kyexdocoperationinfo.h"

#include "hoxel/kxmainwindow.h"
#include "mra/kcomptr.h"
#include "mralite/kcefviewmanager.h"
#include "mralite/kjsapiutil.h"
#include "mralite/klitestyle.h"
#include "mralite/klitewidgets.h"
#include "mralite/kxapplication.h"

#include <QAbstractButton>
#include <QEventLoop>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>

namespace {
// Appended to the method name for the lookup, so a method callable from the page must take exactly
// these parameters. A const QVariantMap & parameter matches too, because normalized signatures
// drop const references.
const char kJsSignature[] = "(QVariantMap,KJSVariant&)";

using kyexjs::fail;

void ok(KJSVariant &result, const QVariantMap &data)
{
    KJSApiUtil::setRetVal(result, true, QString(), KJSApiUtil::variantMapToV8JsonValue(data));
}

// Reads a required int; false (and the failure result) when the key is missing.
bool requiredInt(const QVariantMap &args, const char *key, const char *message, KJSVariant &result, int *out)
{
    // out is written only when the key is present; callers return as soon as this gives false.
    const QString name = QString::fromLatin1(key);
    if (!args.contains(name)) {
        fail(result, QString::fromLatin1(message));
        return false;
    }
    *out = args.value(name).toInt();
    return true;
}

// applyOsmariCommand stores this dataSource, so the test holds once a dock command has been read.
bool isDockBox(const QVariantMap &osmari)
{
    return !osmari.isEmpty() && osmari.value(QStringLiteral("dataSource")).toString() == QLatin1String("osmari");
}

// The number that stands for a parent view in its view id: a counter given to
// each widget once (addresses of the process are not handed to pages).
int parentViewNumber(QWidget *view)
{
    // Counting starts at 1 for the first view, which leaves 0 free for a box without a parent
    // view.
    static int counter = 0;
    const QVariant known = view->property("kyexaigcParentViewNumber");
    if (known.isValid())
        return known.toInt();
    // Kept on the widget itself, so controllers sharing a parent view report the same number.
    view->setProperty("kyexaigcParentViewNumber", ++counter);
    return counter;
}
} // namespace

IYexAigcWebBoxController::IYexAigcWebBoxController(IKDocument *document) : IYexAigcBoxController(document)
{
    // In the Vu edition no id is set here. The id is the key for adding and removing the
    // controller and the suffix of its event names, so it has to stay the same for the
    // controller's whole life.
    if (!kyexpanels::isEditionVu())
        m_docId = kyexpanels::documentId(document);
    if (IKYexAiWebPages *pages = IKYexAiWebPages::instance()) {
        pages->addController(m_docId, this);
        pages->hearPageEvents(this);
    }
}

IYexAigcWebBoxController::~IYexAigcWebBoxController()
{
    // Set before sigQuitLoop, so that the handler in askPageToClose does not call closeBox on an
    // object being destroyed.
    m_inDestructor = true;
    // Ends a close question that is still waiting further up the call stack; otherwise its loop
    // would run until the deadline.
    emit sigQuitLoop();
    if (IKYexAiWebPages *pages = IKYexAiWebPages::instance())
        pages->removeController(m_docId, this);
    // Done in the destructor so that the dock hears of the end whichever way the box was closed.
    // The message and task ids are those of the command that opened the box.
    if (isDockBox(m_osmariParams)) {
        const QJsonObject message{
            {QStringLiteral("method"), QStringLiteral("onPptCreateProcess")},
            {QStringLiteral("messageId"), m_osmariParams.value(QStringLiteral("messageId")).toString()},
            {QStringLiteral("sessionId"), m_osmariParams.value(QStringLiteral("sessionId")).toString()},
            {QStringLiteral("groupId"), m_osmariParams.value(QStringLiteral("groupId")).toString()},
        };
        KYexnavimoUtilLite::sendOsmariDockMessage(
            message, QJsonObject::fromVariantMap(m_osmariParams.value(QStringLiteral("basic_info")).toMap()),
            m_osmariParams.value(QStringLiteral("task_id")).toString());
    }
}

IKYexAiWebWidget *IYexAigcWebBoxController::webWidget() const
{
    return m_webWidget;
}

KLiteToastWidget *IYexAigcWebBoxController::toast() const
{
    return m_toast;
}

// showToast reuses an adopted toast and changes just its text, so the caller has to set it up
// completely.
void IYexAigcWebBoxController::adoptToast(KLiteToastWidget *toast)
{
    m_toast = toast;
}

void IYexAigcWebBoxController::setWebWidget(IKYexAiWebWidget *widget)
{
    m_webWidget = widget;
}

// The three windows serve different steps: the sub window is needed for the close question, the
// parent view places the toast and gives the view id, and the main window owns the toast and
// decides whether showAiToast is accepted.
void IYexAigcWebBoxController::setHostWindows(KSubWindow *subWindow, QWidget *parentView, KMainWindow *mainWindow)
{
    m_subWindow = subWindow;
    m_parentView = parentView;
    m_mainWindow = mainWindow;
}

KSubWindow *IYexAigcWebBoxController::subWindow() const
{
    return m_subWindow;
}

QWidget *IYexAigcWebBoxController::parentView() const
{
    return m_parentView;
}

KMainWindow *IYexAigcWebBoxController::mainWindow() const
{
    return m_mainWindow;
}

// A method is reachable from the page only if it is named here and is also an invokable of the
// matching signature. Adding one without the other makes callJsApi return E_FAIL.
QSet<QString> IYexAigcWebBoxController::jsApiMethods() const
{
    static const QSet<QString> names = {
        QStringLiteral("resize"),          QStringLiteral("getSlideNum"),
        QStringLiteral("setGradientBorder"), QStringLiteral("setBorderRadius"),
        QStringLiteral("showDlg"),         QStringLiteral("destroy"),
        QStringLiteral("addDragArea"),     QStringLiteral("setCurPageIndex"),
        QStringLiteral("setCefFocus"),     QStringLiteral("getIntegrityCheckValue"),
        QStringLiteral("show"),            QStringLiteral("hide"),
        QStringLiteral("getParentViewIDWindowID"), QStringLiteral("getActiveFileInfo"),
        QStringLiteral("closeDocument"),   QStringLiteral("getTheme"),
        QStringLiteral("showAiToast"),     QStringLiteral("moveWidget"),
        QStringLiteral("modalWidget"),     QStringLiteral("unModalWidget"),
        QStringLiteral("sendOsmariMessage"),
    };
    return names;
}

namespace {
// The fields of the box's JS methods that must be of one kind when a page
// gives them (the numbers the methods require are checked by the methods).
const QHash<QString, QList<KYexPageBoundary::Field>> &boxFields()
{
    using K = KYexPageBoundary::ValueKind;
    // A method without an entry, such as moveWidget, gives callJsApi an empty field list and
    // relies on its own checks.
    static const QHash<QString, QList<KYexPageBoundary::Field>> fields = {
        {QStringLiteral("resize"),
         {{QStringLiteral("width"), K::Integer, false}, {QStringLiteral("height"), K::Integer, false},
          {QStringLiteral("alignType"), K::Integer, false}, {QStringLiteral("exceedAlignType"), K::Integer, false}}},
        {QStringLiteral("setGradientBorder"), {{QStringLiteral("gradientBorder"), K::Boolean, false}}},
        {QStringLiteral("addDragArea"), {{QStringLiteral("dragAreas"), K::Array, false}}},
        {QStringLiteral("closeDocument"), {{QStringLiteral("isDoubleConfirmed"), K::Boolean, false}}},
        {QStringLiteral("showAiToast"),
         {{QStringLiteral("toastText"), K::Text, false}, {QStringLiteral("subTitle"), K::Text, false},
          {QStringLiteral("btnText"), K::Text, false},
          {QStringLiteral("iconType"), K::Integer, false}, {QStringLiteral("opType"), K::Integer, false},
          {QStringLiteral("autoHide"), K::Boolean, false}}},
        {QStringLiteral("sendOsmariMessage"),
         {{QStringLiteral("event_name"), K::Text, false}, {QStringLiteral("task_id"), K::Text, false},
          {QStringLiteral("data"), K::Object, false}, {QStringLiteral("basic_info"), K::Object, false}}},
    };
    return fields;
}
} // namespace

QHash<QString, QList<KYexPageBoundary::Field>> IYexAigcWebBoxController::jsApiFields() const
{
    return boxFields();
}

// The checks run in order: an unknown name fails and leaves result untouched, while a wrong kind
// fails with the error text in result.
HRESULT IYexAigcWebBoxController::callJsApi(const QString &method, const QVariantMap &args, KJSVariant &result)
{
    if (!jsApiMethods().contains(method))
        return E_FAIL;
    // A field of the wrong kind is refused before the method does anything.
    const QString error = KYexPageBoundary::checkFields(QJsonObject::fromVariantMap(args), jsApiFields().value(method));
    if (!error.isEmpty()) {
        fail(result, error);
        return E_FAIL;
    }
    return invokeJsMethod(this, method, args, result);
}

// Calls a method by name on any QObject, so target may also be something other than this
// controller. E_FAIL means that the method was not found, has the wrong form, could not be invoked
// or failed itself.
HRESULT IYexAigcWebBoxController::invokeJsMethod(QObject *target, const QString &method, const QVariantMap &args,
                                                 KJSVariant &result)
{
    const QMetaObject *meta = target->metaObject();
    // For "resize" this looks up "resize(QVariantMap,KJSVariant&)".
    const QByteArray signature = QMetaObject::normalizedSignature((method.toLatin1() + kJsSignature).constData());
    const int index = meta->indexOfMethod(signature.constData());
    if (index < 0)
        return E_FAIL;
    const QMetaMethod invokable = meta->method(index);
    // Only Q_INVOKABLE methods pass; signals and slots are refused even if their parameters match.
    // The return type is compared as text because Q_RETURN_ARG below needs the same type name.
    if (invokable.methodType() != QMetaMethod::Method || QByteArray(invokable.typeName()) != "HRESULT")
        return E_FAIL;
    HRESULT hr = E_FAIL;
    // The direct connection runs the method before invoke returns, so hr and result are filled in
    // and the references in the arguments are still valid.
    const bool ran = invokable.invoke(target, Qt::DirectConnection, Q_RETURN_ARG(HRESULT, hr),
                                      Q_ARG(QVariantMap, args), Q_ARG(KJSVariant &, result));
    return ran ? hr : E_FAIL;
}

// The base class goes first, as it handles the document going away. Its return value can be
// ignored because it is 1 on every path; only the close question can give another answer.
int IYexAigcWebBoxController::OnFilterNotify(mraNotify *notify)
{
    IYexAigcBoxController::OnFilterNotify(notify);
    if (!notify || notify->type != kNotifyCloseConfirm)
        return 1;
    return askPageToClose();
}

// Brings the document to the front so that the user sees the page that is about to ask.
void IYexAigcWebBoxController::activateForCloseQuestion(KSubWindow *subWindow)
{
    if (subWindow)
        subWindow->activate();
    KxApplication *app = KxApplication::instance();
    KVintraChildProcess *child = app ? app->childProcess() : nullptr;
    KxMainWindow *current = kyexpanels::currentMainWindow();
    // When the window runs as a child process with a client, the outer process is told about the
    // activation as well. The main window is reported only if it is not operable at the moment.
    if (child && child->cobClient() && current) {
        child->notifyVintraSubWindowActivated(subWindow, true);
        if (!current->isOperable())
            child->notifyVintraMainWindowActivated(current, true, false);
    }
}

// Returns 1 when the document may close and 0 when it must stay open. If the page answers true,
// the box closes and the result is 1; if it answers false, the box stays and the result is 0;
// without an answer in time, the box closes and the result is 1.
int IYexAigcWebBoxController::askPageToClose()
{
    // The id makes the name specific to one document: with the id "7" it is
    // "yex_aiweb_closeFile_callback7".
    const QString eventName = QStringLiteral("yex_aiweb_closeFile_callback") + m_docId;
    const bool edition = kyexpanels::isEditionVu();
    // The page of this document must have registered the close question.
    IKYexAiWebPages *pages = IKYexAiWebPages::instance();
    const bool pageListens = pages && pages->isCallbackAdded(eventName);
    // With nobody to ask, or no window to show the question in, the box is closed without asking.
    if (!pageListens || !m_subWindow) {
        closeBox();
        return 1;
    }
    activateForCloseQuestion(m_subWindow);

    // Every exchange starts unanswered.
    m_isDoubleConfirmed = false;
    int result = 0;
    bool answered = false;
    QEventLoop loop;
    QPointer<IYexAigcWebBoxController> self(this);
    // Connected before the question is sent, because the page may answer while the signal is still
    // being emitted. The direct connection makes sure that answered and result are set when that
    // emit returns.
    const QMetaObject::Connection quit = connect(
        this, &IYexAigcWebBoxController::sigQuitLoop, this,
        [this, &loop, &result, &answered] {
            answered = true;
            // In the destructor the box is already going, so only the waiting has to end.
            if (!m_inDestructor && m_isDoubleConfirmed) {
                closeBox();
                result = 1;
            }
            loop.quit();
        },
        Qt::DirectConnection);
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The Vu edition asks through its own signal, which carries the document id; elsewhere the
    // event name carries it.
    if (edition)
        emit sigCloseDocument(m_docId);
    else
        emit sigJsApiEvent(eventName, QVariantMap());
    // quit() has no effect on a loop that is not running yet, so after an immediate answer exec
    // would wait for the whole timeout. The self check comes before m_closeFileTimeoutMs is read,
    // since the emit may have destroyed the controller.
    if (!answered && self) {
        deadline.start(m_closeFileTimeoutMs);
        loop.exec();
    }
    if (!self)
        return 1; // the box went while the page was asked: nothing holds the document
    // The handler refers to local variables of this call. It has to go before the function
    // returns, because a later closeDocument and the destructor emit sigQuitLoop again.
    disconnect(quit);
    if (!answered) {
        // The page did not answer in time: the box goes and the document may close.
        closeBox();
        result = 1;
    }
    return result;
}

// Type, icon, button and hiding are set once, when the toast is created; later calls on an
// existing toast change its text only. Both texts are filled in by a single arg call, so a text
// that itself contains "%2" is shown unchanged.
void IYexAigcWebBoxController::showToast(QWidget *window, const QString &text, int messageType, int iconType,
                                         const QString &subTitle, const QString &btnText, int opType,
                                         bool autoHide)
{
    if (!window)
        return;
    if (!m_toast) {
        auto *toast = new KLiteToastWidget(window);
        toast->setWindowFlags(Qt::Tool);
        toast->setAttribute(Qt::WA_DeleteOnClose);
        toast->setMessageType(messageType);
        toast->setShadowThickness(int(KLiteStyle::dpiScaled(8)));
        toast->setShowUpTime(0);
        toast->setStayTime(2000);
        toast->setIconType(iconType);
        toast->setFadeOutTime(0);
        // A toast that does not hide by itself gets a close button, so the user can still dismiss
        // it.
        toast->setDefaultCloseButtonVisible(!autoHide);
        toast->setAutoHide(autoHide);
        toast->setAutoVisible(true);
        // An opType of -1 means no button, and then onToastRetry is not connected.
        if (opType != -1) {
            toast->setOperationButton(opType, btnText);
            connect(toast, &KLiteToastWidget::operationButtonClicked, this, &IYexAigcWebBoxController::onToastRetry);
        }
        m_toast = toast;
    }
    // The texts come from the page: they are shown as text, not as markup.
    m_toast->setText(QStringLiteral("<span>%1</span><span style='color:#848b81;'>&nbsp;&nbsp;&nbsp;&nbsp;%2</span>")
                         .arg(text.toHtmlEscaped(), subTitle.toHtmlEscaped()));
    // A visible toast keeps its place. Without a parent view the text is set, but the toast is not
    // shown here.
    if (!m_toast->isVisible() && m_parentView)
        m_toast->showAt(m_parentView);
}

// The event name ends in the document id, as for the close question, so the retry is addressed to
// the page of this document.
void IYexAigcWebBoxController::onToastRetry()
{
    emit sigJsApiEvent(QStringLiteral("yex_aiweb_retry_callback") + m_docId, QVariantMap());
    if (m_toast)
        m_toast->close();
}

// Enables or disables the outline tab of the active sub window, whichever document it belongs to.
// The parts are found by object name, and if one is missing the call does nothing.
void IYexAigcWebBoxController::switchOutlineEditor(bool enable)
{
    if (!isYexAIOutlineEditVisible())
        return;
    KxMainWindow *window = kyexpanels::currentMainWindow();
    KSubWindow *sub = window ? window->getMdiArea()->activeSubWindow() : nullptr;
    if (!sub)
        return;
    if (!sub->findChild<QAbstractButton *>(QStringLiteral("YexAiOutlineEditor_Home_Outline_Switch")))
        return;
    auto *splitter = sub->findChild<QSplitter *>(QStringLiteral("Yex_Hori_Splitter"));
    // The tabs are expected in the splitter's first pane; the cast gives null when another kind of
    // widget sits there.
    auto *tabs = splitter && splitter->count() > 0 ? qobject_cast<QTabWidget *>(splitter->widget(0)) : nullptr;
    if (tabs && tabs->count() > 0)
        tabs->widget(0)->setEnabled(enable);
}

HRESULT IYexAigcWebBoxController::resize(const QVariantMap &args, KJSVariant &result)
{
    if (!m_webWidget)
        return E_FAIL;
    int width = 0, height = 0;
    // Width is checked first and the test stops at the first failure, so a call with neither value
    // reports "Need Width Argument". The two align types are optional and default to 1.
    if (!requiredInt(args, "width", "Need Width Argument", result, &width)
        || !requiredInt(args, "height", "Need Height Argument", result, &height))
        return E_FAIL;
    m_webWidget->resizePanel(kyexpanels::panelSizeWithinScreens(QSize(width, height)),
                             args.value(QStringLiteral("alignType"), 1).toInt(),
                             args.value(QStringLiteral("exceedAlignType"), 1).toInt());
    return S_OK;
}

HRESULT IYexAigcWebBoxController::getSlideNum(const QVariantMap &, KJSVariant &result)
{
    ok(result, {{QStringLiteral("slidesNum"), slideCount(m_document)}});
    return S_OK;
}

HRESULT IYexAigcWebBoxController::setGradientBorder(const QVariantMap &args, KJSVariant &)
{
    if (!m_webWidget)
        return E_FAIL;
    // A call without the argument switches the border off.
    m_webWidget->setGradientBorder(args.value(QStringLiteral("gradientBorder"), false).toBool());
    return S_OK;
}

HRESULT IYexAigcWebBoxController::setBorderRadius(const QVariantMap &args, KJSVariant &result)
{
    if (!m_webWidget)
        return E_FAIL;
    int radius = 0;
    if (!requiredInt(args, "borderRadius", "Need borderRadius Argument", result, &radius))
        return E_FAIL;
    m_webWidget->setBorderRadius(radius);
    return S_OK;
}

HRESULT IYexAigcWebBoxController::showDlg(const QVariantMap &args, KJSVariant &result)
{
    if (!m_webWidget)
        return E_FAIL;
    static const char *const keys[][2] = {{"title", "No Title Text"},
                                          {"content", "No Content Text"},
                                          {"confirmBtnText", "No confirmBtn Text"},
                                          {"cancelBtnText", "No cancelBtn Text"}};
    QStringList texts;
    // All four texts are checked before the dialog opens, and the first missing one decides the
    // error message.
    for (const auto &key : keys) {
        const QString name = QString::fromLatin1(key[0]);
        if (!args.contains(name)) {
            fail(result, QString::fromLatin1(key[1]));
            return E_FAIL;
        }
        texts << args.value(name).toString();
    }
    const int iconType = args.value(QStringLiteral("iconType"), 0).toInt();
    // The dialog runs its own event loop, in which the controller can be destroyed, so self is
    // checked before result is filled.
    QPointer<IYexAigcWebBoxController> self(this);
    const int answer = KYexnavimoUtilLite::createLiteContentDialog(m_webWidget, texts[0], texts[1], texts[2],
                                                                  texts[3], false, iconType);
    if (!self)
        return E_FAIL; // the box went while the dialog was open
    IJSONValue *value = nullptr;
    createJSONValue(&value);
    // An answer of 1 is the one reported as a positive decision; every other value gives false.
    value->setBool(QStringLiteral("decision"), answer == 1);
    KJSApiUtil::setRetVal(result, true, QString(), value);
    return S_OK;
}

HRESULT IYexAigcWebBoxController::destroy(const QVariantMap &args, KJSVariant &)
{
    // Members are still read after closeBox returns, so the deletion requested by the destroy
    // signal has to wait until this call has ended.
    closeBox();
    if (!isDockBox(m_osmariParams))
        return S_OK;
    // The flag is compared as text. A boolean true from the page also reads as "true", so both
    // forms work.
    if (args.value(QStringLiteral("osmariCloseTemplate")).toString() == QLatin1String("true")) {
        if (m_document)
            m_document->onDockTemplateClosed();
        // The command text is parsed again because the file path is taken from its basic info, to
        // bring that document's window to the front.
        const KDockPanelEventMsg message = KDockPanelEventMsg::fromJson(
            QJsonDocument::fromJson(m_osmariParams.value(QStringLiteral("osmariData")).toString().toUtf8()).object());
        KxApplication *app = KxApplication::instance();
        KVintraChildProcess *child = app ? app->childProcess() : nullptr;
        if (child && child->cobClient() && kyexpanels::currentMainWindow())
            child->activateSubWindowByDocumentFullName(message.basicInfo.filePath);
    }
    // Independent of the branch above, so one call can do both. The message id tells the dock
    // which outline to reopen.
    if (args.value(QStringLiteral("osmariBackTemplate")).toString() == QLatin1String("true")) {
        KYexnavimoUtilLite::sendOsmariDockMessage(
            QJsonObject{{QStringLiteral("method"), QStringLiteral("reOpenOutlineEditWidget")},
                        {QStringLiteral("messageId"), m_osmariParams.value(QStringLiteral("messageId")).toString()}},
            QJsonObject::fromVariantMap(m_osmariParams.value(QStringLiteral("basic_info")).toMap()),
            m_osmariParams.value(QStringLiteral("task_id")).toString());
    }
    return S_OK;
}

HRESULT IYexAigcWebBoxController::addDragArea(const QVariantMap &args, KJSVariant &result)
{
    if (!m_webWidget)
        return E_FAIL;
    if (!args.contains(QStringLiteral("dragAreas"))) {
        fail(result, QStringLiteral("Need dragAreas Argument"));
        return E_FAIL;
    }
    // All or nothing: the rectangles are collected first, so one invalid element leaves the
    // widget's previous drag areas in force. An empty array is accepted and passes on an empty
    // list.
    QList<QRect> areas;
    bool valid = true;
    for (const QVariant &element : args.value(QStringLiteral("dragAreas")).toList()) {
        areas << readDragAreaRects(valid, element);
        if (!valid) {
            fail(result, QStringLiteral("Rect Value Invalid (x or y or width or height property missing)"));
            return E_FAIL;
        }
    }
    m_webWidget->setDragAreas(areas);
    KJSApiUtil::setRetVal(result, true, QString());
    return S_OK;
}

HRESULT IYexAigcWebBoxController::setCurPageIndex(const QVariantMap &args, KJSVariant &result)
{
    if (!m_webWidget)
        return E_FAIL;
    int index = 0;
    if (!requiredInt(args, "pageIndex", "No pageIndex", result, &index))
        return E_FAIL;
    // The page index is handed to the widget as its border type.
    m_webWidget->setBorderType(index);
    return S_OK;
}

HRESULT IYexAigcWebBoxController::setCefFocus(const QVariantMap &, KJSVariant &)
{
    if (!m_webWidget)
        return E_FAIL;
    m_webWidget->takeFocus();
    return S_OK;
}

// Without a document the call still succeeds, with an empty map that lacks the value.
HRESULT IYexAigcWebBoxController::getIntegrityCheckValue(const QVariantMap &, KJSVariant &result)
{
    // The page reads the value of its own box's document.
    if (!m_document) {
        ok(result, QVariantMap());
        return S_OK;
    }
    ok(result, {{QStringLiteral("integritycheckvalue"), kyexpanels::documentId(m_document)}});
    return S_OK;
}

HRESULT IYexAigcWebBoxController::show(const QVariantMap &, KJSVariant &)
{
    if (!m_webWidget)
        return E_FAIL;
    m_webWidget->fadeIn();
    return S_OK;
}

HRESULT IYexAigcWebBoxController::hide(const QVariantMap &, KJSVariant &)
{
    if (!m_webWidget)
        return E_FAIL;
    // The widget becomes transparent and is not hidden; show brings it back with fadeIn.
    m_webWidget->makeTransparent();
    return S_OK;
}

HRESULT IYexAigcWebBoxController::getParentViewIDWindowID(const QVariantMap &, KJSVariant &result)
{
    // The third view to be numbered gives "kyexaigc_3"; without a parent view the id is
    // "kyexaigc_0".
    const QString parentViewId =
        QStringLiteral("kyexaigc_") + QString::number(m_parentView ? parentViewNumber(m_parentView) : 0);
    KxApplication *app = KxApplication::instance();
    // The id is registered with the view manager before the page receives it.
    if (KCefViewManager *views = app ? app->getWebviewManager() : nullptr)
        views->setParentWidget(parentViewId, m_parentView);
    const QString windowId = m_mainWindow ? QString::number(m_mainWindow->windowIdentity()) : QStringLiteral("0");
    ok(result, {{QStringLiteral("parentViewID"), parentViewId}, {QStringLiteral("windowID"), windowId}});
    return S_OK;
}

HRESULT IYexAigcWebBoxController::getActiveFileInfo(const QVariantMap &, KJSVariant &result)
{
    if (!m_document) {
        fail(result, QStringLiteral("pDoc is nullptr"));
        return E_FAIL;
    }
    CloudFileEntry entry;
    m_document->getCloudFileEntry(&entry);
    bool isNumber = false;
    const qulonglong cloudId = entry.cloudFileId.toULongLong(&isNumber);
    // Only a nonzero number counts as a cloud id: "12345" gives "drive" with that id, while an
    // empty text, "0" or "abc" gives "local" with the document id.
    if (isNumber && cloudId != 0)
        ok(result, {{QStringLiteral("file_type"), QStringLiteral("drive")},
                    {QStringLiteral("file_symbol"), entry.cloudFileId}});
    else
        ok(result, {{QStringLiteral("file_type"), QStringLiteral("local")},
                    {QStringLiteral("file_symbol"), kyexpanels::documentId(m_document)}});
    return S_OK;
}

HRESULT IYexAigcWebBoxController::closeDocument(const QVariantMap &args, KJSVariant &result)
{
    if (!args.contains(QStringLiteral("isDoubleConfirmed"))) {
        fail(result, QStringLiteral("No isDoubleConfirmed"));
        return E_FAIL;
    }
    // Stored before the signal, because the handler in askPageToClose reads it during the emit. If
    // no question is waiting, the value has no effect, as the next question resets it.
    m_isDoubleConfirmed = args.value(QStringLiteral("isDoubleConfirmed")).toBool();
    emit sigQuitLoop();
    return S_OK;
}

HRESULT IYexAigcWebBoxController::getTheme(const QVariantMap &, KJSVariant &result)
{
    // The first slide of the box's own document.
    KComPtr<IKPresentation> presentation;
    // Stays empty without a document or presentation, and the call still succeeds. Slides are
    // counted from 1.
    QString text;
    if (m_document && SUCCEEDED(m_document->QueryInterface(mra_iidof<IKPresentation>(), presentation.putVoid()))
        && presentation)
        text = slideTextAt(presentation.get(), 1);
    ok(result, {{QStringLiteral("theme"), text}});
    return S_OK;
}

HRESULT IYexAigcWebBoxController::showAiToast(const QVariantMap &args, KJSVariant &result)
{
    // The toast is accepted only while the main window shows this box's document; the two are
    // compared by address. Without a main window the number is 0, which matches no document.
    const quint64 shown = m_mainWindow ? documentWindowOf(qobject_cast<KxMainWindow *>(m_mainWindow.data())) : 0;
    if (!m_document || shown != quint64(reinterpret_cast<quintptr>(m_document))) {
        fail(result, QStringLiteral("ActiveDoc match error"));
        return E_FAIL;
    }
    if (!args.contains(QStringLiteral("toastText"))) {
        fail(result, QStringLiteral("No toastText"));
        return E_FAIL;
    }
    showToast(m_mainWindow, args.value(QStringLiteral("toastText")).toString(),
              args.value(QStringLiteral("messageType"), 4).toInt(), args.value(QStringLiteral("iconType"), 5).toInt(),
              args.value(QStringLiteral("subTitle")).toString(), args.value(QStringLiteral("btnText")).toString(),
              args.value(QStringLiteral("opType"), -1).toInt(), args.value(QStringLiteral("autoHide"), true).toBool());
    return S_OK;
}

HRESULT IYexAigcWebBoxController::moveWidget(const QVariantMap &args, KJSVariant &result)
{
    if (!m_webWidget)
        return E_FAIL;
    int x = 0, y = 0;
    // x is checked first; if it is missing, y is not looked at.
    if (!requiredInt(args, "x", "Need x Argument", result, &x) || !requiredInt(args, "y", "Need y Argument", result, &y))
        return E_FAIL;
    m_webWidget->moveBy(QPoint(x, y));
    return S_OK;
}

HRESULT IYexAigcWebBoxController::modalWidget(const QVariantMap &, KJSVariant &)
{
    if (!m_webWidget)
        return E_FAIL;
    m_webWidget->setWindowModality(Qt::WindowModal);
    return S_OK;
}

HRESULT IYexAigcWebBoxController::unModalWidget(const QVariantMap &, KJSVariant &)
{
    if (!m_webWidget)
        return E_FAIL;
    m_webWidget->setWindowModality(Qt::NonModal);
    return S_OK;
}

HRESULT IYexAigcWebBoxController::sendOsmariMessage(const QVariantMap &args, KJSVariant &)
{
    QJsonObject data = QJsonObject::fromVariantMap(args.value(QStringLiteral("data")).toMap());
    // Inserted last, so event_name replaces any "method" that the page put into data. The task id
    // and the basic info come from the stored dock command and not from args.
    data.insert(QStringLiteral("method"), args.value(QStringLiteral("event_name")).toString());
    KYexnavimoUtilLite::sendOsmariDockMessage(
        data, QJsonObject::fromVariantMap(m_osmariParams.value(QStringLiteral("basic_info")).toMap()),
        m_osmariParams.value(QStringLiteral("task_id")).toString());
    return S_OK;
}

// Needs the document, and so does unadviseTransactionEvent, which has to run before detachHost
// clears the pointer. The cast selects the interface address given to the source; with several
// base classes it can differ from this, so both functions use the same cast.
void IYexAigcWebBoxController::adviseTransactionEvent()
{
    KComPtr<ITransactionEventSource> source;
    if (m_document && SUCCEEDED(m_document->QueryInterface(mra_iidof<ITransactionEventSource>(), source.putVoid()))
        && source)
        source->registerTransactionSink(static_cast<ITransactionEvent *>(this), 0);
}

void IYexAigcWebBoxController::unadviseTransactionEvent()
{
    // The lock values go back to 0 even if the document offers no transaction source.
    if (m_document)
        hoxel::setAiBoxLock(m_document, 0, 0);
    KComPtr<ITransactionEventSource> source;
    if (m_document && SUCCEEDED(m_document->QueryInterface(mra_iidof<ITransactionEventSource>(), source.putVoid()))
        && source)
        source->unregisterTransactionSink(static_cast<ITransactionEvent *>(this));
}

// The arguments are logged before the check, so a failed call leaves a trace as well. A missing
// presentation is no error here: setDocParams then receives null.
HRESULT IYexAigcWebBoxController::storeGeneratePptParams(const QString &caption, const QVariantMap &args,
                                                        KJSVariant &result)
{
    logVariantMap(caption, args);
    KYexDocOperationInfo *info = KxYexAigcBoxManager::instance()->docOperationInfo();
    if (!info) {
        KJSApiUtil::setRetVal(result, false, QStringLiteral("No OperationInfo"));
        return E_FAIL;
    }
    KComPtr<IKPresentation> presentation;
    if (m_document)
        m_document->QueryInterface(mra_iidof<IKPresentation>(), presentation.putVoid());
    info->setDocParams(presentation.get(), args);
    return S_OK;
}

// The local pointer gives up its reference on return, so the caller gets a borrowed pointer: do
// not release it or keep it longer than the document.
IKPresentation *IYexAigcWebBoxController::presentation() const
{
    KComPtr<IKPresentation> p;
    if (!m_document || FAILED(m_document->QueryInterface(mra_iidof<IKPresentation>(), p.putVoid())))
        return nullptr;
    return p.get(); // the document holds it
}
