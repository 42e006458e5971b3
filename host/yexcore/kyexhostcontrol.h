#pragma once
// Control side of the presentation core stand-in, for tests and the demo
// host (not part of the host-facing interface): build presentations from
// fixtures, make one active, read the record of mutating calls, inject
// failures by call name, fire core notifications, look at undo stacks, save
// and open slide files, render slides.
//
// Call names are "Interface::method", for example "IKTextRange::setText",
// "IKSlides::getItem", "IKUndoTransaction::begin". A failure injected for
// IKUndoTransaction::begin or ::commit makes it throw KYexHostError, as the
// host's undo interface does; every other call returns the injected code.
#include "yexcore/kyexcoreapi.h"

#include "mra/kcomptr.h"

#include <QImage>
#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <exception>

class QWidget;

// What the host's undo interface throws.
struct KYexHostError : std::exception
{
    explicit KYexHostError(HRESULT code) : hr(code) {}
    const char *what() const noexcept override { return "host undo failure"; }
    HRESULT hr;
};

struct KYexCall
{
    QString name;
    QString detail; // the call's arguments as text
};

class KYexHostControl
{
public:
    // Drops every presentation, record, failure and setting; installs a
    // fresh core application (mra::coreApplication()).
    static void reset();
    static IKApplication *application();

    // Builds a presentation from the fixture JSON, makes it active and sends
    // type 15 about it to the document collection's filters; null
    // with *error set for a malformed fixture.
    static KComPtr<IKPresentation> openPresentation(const QJsonObject &fixture,
                                                    QString *error = nullptr);
    static KComPtr<IKPresentation> openFixtureFile(const QString &path, QString *error = nullptr);
    // Opens a slide file (see KYexSlideFile).
    static KComPtr<IKPresentation> openSlideFile(const QString &path, QString *error = nullptr);
    // Opens a slide file as a separate presentation that no window shows and
    // that is not among the documents (as the host's file services do).
    static KComPtr<IKPresentation> openFreeSlideFile(const QString &path);
    static bool saveSlideFile(IKPresentation *presentation, const QString &path,
                              QString *error = nullptr);
    // Sends type 17 (closing) and then 6 (the object goes) to the presentation's
    // filters, removes it and sends type 16 about it to the document collection's filters.
    static void closePresentation(IKPresentation *presentation);
    // The user saves the presentation: type 10 to its filters (the document
    // is the source); the answer of the last filter.
    static int saveDocument(IKPresentation *presentation);
    static void setActivePresentation(IKPresentation *presentation);
    static KComPtr<IKPresentation> activePresentation();
    // The presentation as fixture JSON (the current state).
    static QJsonObject presentationJson(IKPresentation *presentation);
    static QMap<QString, QByteArray> presentationMedia(IKPresentation *presentation);
    // Gives every master of the presentation the picture as its background
    // (fixture member "picture" of the master's "background", the bytes among
    // the media), as one edit; false for no picture or a closed presentation.
    static bool setMasterBackgroundPicture(IKPresentation *presentation, const QByteArray &picture);
    static KComPtr<IKDocument> documentOf(IKPresentation *presentation);

    // The record of mutating calls since the last clear.
    static QVector<KYexCall> calls();
    static QStringList callNames();
    static int callCount(const QString &name);
    static void clearCalls();

    // The next `times` calls of that name (all, when negative) fail with hr.
    static void failCall(const QString &name, HRESULT hr = E_FAIL, int times = -1);
    static void clearFailures();
    // Used by the model itself: the injected result of a call, or S_OK.
    static HRESULT checkCall(const QString &name);
    static void record(const QString &name, const QString &detail = QString());

    // Sends a core notification to the filters of the object; the record's
    // source is the object, or `about` when given (the document collection
    // tells about a document: 15 opened, 16 removed, which openPresentation
    // and closePresentation send). The answer of the last filter (1 without
    // filters). The event code of a source is its getCoreObjectKind.
    static int fireNotify(IKCoreObject *source, int type, int64_t param = 0, IKCoreObject *about = nullptr);
    // The document collection of the core application, as the object whose
    // filters hear about documents.
    static IKCoreObject *documentCollection();
    static int notifyFilterCount(IKCoreObject *source);
    static int transactionSinkCount(IKPresentation *presentation);

    // Undo stack (oldest first) and redo stack (next redo last) by step name.
    static QStringList undoStack(IKPresentation *presentation);
    static QStringList redoStack(IKPresentation *presentation);
    // Steps kept on the undo stack; older ones are dropped (notification 4).
    static void setUndoLimit(IKPresentation *presentation, int limit);
    static int openTransactionDepth(IKPresentation *presentation);

    // Window state.
    static void setViewType(IKPresentation *presentation, int viewType);
    static int viewType(IKPresentation *presentation);
    static void setCurrentSlide(IKPresentation *presentation, int index);
    static int currentSlide(IKPresentation *presentation);
    static void setSlideShowRunning(IKPresentation *presentation, bool running);
    static void setSelectedShape(IKPresentation *presentation, uint32_t shapeId);

    // Answers of the presentation service (else the slide's fixture members
    // "model_type" and "type_record").
    static void setSlideModelType(IKPresentation *presentation, uint32_t slideId,
                                  const QString &type, const QString &second = QString());

    // Views. Each window of a presentation has one view; the first window's
    // view is the document's active view.
    static KComPtr<IKHostView> activeViewOf(IKPresentation *presentation);
    // The shell widget that shows the document's active view (what the view
    // writes for kNotifyViewWidget); the shell's views call it for themselves.
    static void setViewWidget(IKDocument *document, QWidget *widget);
    // The active view answers no document while set.
    static void setViewGivesNoDocument(IKPresentation *presentation, bool noDocument);
    // Lists a further view (of any document) among the presentation's views.
    static void listView(IKPresentation *presentation, IKHostView *view);
    // The view widget the presentation reports for (kind, flag); null: none.
    static void setReportedView(IKPresentation *presentation, int kind, int flag, QWidget *view);
    static void setSubWindowNumber(IKPresentation *presentation, uint64_t number);
    static uint64_t subWindowNumber(IKPresentation *presentation);

    // Renders the slide at index with its shapes as boxes and their text.
    static QImage renderSlide(IKPresentation *presentation, int index, double scale = 1.0);
    // The family a text in the named font family is drawn in: the family
    // itself where it is installed, else the installed one of its metrics
    // (Liberation Serif for Times New Roman, ...); else the family the font
    // matching falls back to. *ofItsMetrics tells whether it is a family of
    // the named one's metrics, put in its place.
    static QString drawnFontFamily(const QString &family, bool *ofItsMetrics = nullptr);
    static bool saveSlidePng(IKPresentation *presentation, int index, const QString &path,
                             double scale = 1.0);
    // Where a new picture of the wanted size (points) goes on the slide at
    // index, as the host places one it is given no place for: in the lower
    // right corner of the slide, else of the largest shape whose empty part
    // holds it, never over a shape's text or another picture and never
    // across a shape's edge; shrunk (to half its size at most) when no place
    // holds it at its size. Null when no place holds even that.
    static QRectF freePlaceOnSlide(IKPresentation *presentation, int index, const QSizeF &wanted);
};
