/*
 * Records the invocations of the bridge's methods in one process-wide state and, when scripting is
 * off, turns a request into a picture on the current slide. The request goes from applyFenroRes to
 * download, whose finished handler decodes the reply, hands the image to placePicture and reports
 * the outcome to the caller. Along that path an empty error string means success. The control
 * functions work on the same state, so their settings apply to all bridges at once.
 */
#include "hoxel/kfenronavimobridge.h"

#include "hoxel/kfenronavimobridgecontrol.h"
#include "hoxel/kxmainwindow.h"
#include "mra/kcomptr.h"
#include "mra/mravariant.h"
#include "vrx/kstandinreset.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexselectionapi.h"

#include <QImage>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QUrlQuery>

namespace {
// The initialisers are also the values after a reset, because the reset hook assigns a fresh
// BridgeState.
struct BridgeState
{
    QList<fenronavimobridge::control::Call> calls;
    QVariantMap encryptData;
    bool scripted = true;
    QString serviceUrl;
    int finished = 0;
};

BridgeState &state()
{
    static BridgeState s;
    // The static initialiser runs once, so repeated calls to state() add a single hook.
    static const bool hooked = [] {
        vrx::standin::addResetHook([] { s = BridgeState(); });
        return true;
    }();
    Q_UNUSED(hooked);
    return s;
}

void record(const QString &method, const QVariantMap &argument, QObject *caller = nullptr)
{
    state().calls.append({method, argument, QPointer<QObject>(caller)});
}

// Adds the picture at its own size (at most half the slide's height) in a
// free place of the current slide (see KYexHostControl::freePlaceOnSlide),
// else in its lower right corner, in one edit transaction.
QString placePicture(const QImage &image, const QString &caption)
{
    const KComPtr<IKPresentation> presentation = KYexHostControl::activePresentation();
    if (!presentation)
        return QStringLiteral("no active presentation");
    KComPtr<IKSlides> slides;
    KComPtr<IKSlide> slide;
    const int index = KYexHostControl::currentSlide(presentation.get());
    if (FAILED(presentation->getSlides(slides.put())) || !slides
        || FAILED(slides->getItem(VARIANT::fromI4(index), slide.put())) || !slide)
        return QStringLiteral("no current slide");
    KComPtr<IKShapes> shapes;
    if (FAILED(slide->getShapes(shapes.put())) || !shapes)
        return QStringLiteral("no shapes");
    const KComPtr<IKPictureAdder> adder = shapes.query<IKPictureAdder>();
    KComPtr<IKUndoTransaction> undo;
    if (!adder || FAILED(presentation->getUndoTransaction(0, undo.put())) || !undo)
        return QStringLiteral("no edit transaction");
    // An 800 × 600 image gives height 270 and width 800 * 270 / 600 = 360; one 100 high keeps its
    // size. The test for a zero height avoids a division by zero.
    const float height = qMin<float>(image.height(), 270.0f);
    const float width = image.height() > 0 ? image.width() * height / image.height() : height;
    QRectF place = KYexHostControl::freePlaceOnSlide(presentation.get(), index, QSizeF(width, height));
    // A null rectangle means that no free place was found. The 360 × 270 picture then goes to left
    // 960 - 360 - 40 = 560 and top 540 - 270 - 40 = 230.
    if (place.isNull())
        place = QRectF(960.0f - width - 40.0f, 540.0f - height - 40.0f, width, height);
    // A KYexHostError thrown in here becomes an error text, so that the reply handler still gets
    // to count the download and report.
    try {
        undo->begin(0);
        KComPtr<IKShape> shape;
        if (FAILED(adder->addPicture(image, 5, float(place.left()), float(place.top()), float(place.width()),
                                     float(place.height()), shape.put()))) {
            // The transaction has begun by now, so it must be ended on this way out too.
            undo->cancel();
            return QStringLiteral("the picture was not added");
        }
        undo->commit(caption, 0, 0);
    } catch (const KYexHostError &) {
        return QStringLiteral("the edit transaction failed");
    }
    return QString();
}
} // namespace

KFenroNavimoBridge::KFenroNavimoBridge(QObject *parent) : KCommand(parent)
{
    setDescName(QStringLiteral("FenroNavimoBridge"));
}

void KFenroNavimoBridge::applyFenroRes(QObject *caller, const QVariantMap &request)
{
    // Recorded in both modes and before the download starts. While scripted, nothing is reported
    // from here; a report then has to come through reportToCaller.
    record(QStringLiteral("applyFenroRes"), request, caller);
    if (!state().scripted)
        download(caller, request);
}

QVariantMap KFenroNavimoBridge::getEncryptData()
{
    record(QStringLiteral("getEncryptData"), QVariantMap());
    return state().encryptData;
}

void KFenroNavimoBridge::openPictureLibrary(const QVariantMap &params)
{
    record(QStringLiteral("openPictureLibrary"), params);
}

void KFenroNavimoBridge::download(QObject *caller, const QVariantMap &request)
{
    const QVariantMap apply = request.value(QStringLiteral("applyParams")).toMap();
    QUrl url(state().serviceUrl + QStringLiteral("/fenro/resource/download"));
    QUrlQuery query;
    // A key that the request lacks is still sent, with an empty value.
    for (const char *key : {"type", "resourceKey", "id", "third_id", "origin", "download_key"})
        query.addQueryItem(QLatin1String(key), apply.value(QLatin1String(key)).toString());
    url.setQuery(query);
    // Created by the first download and reused by later ones; the bridge owns it as parent.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkReply *reply = m_network->get(QNetworkRequest(url));
    // The caller may be destroyed while the download runs. The pointer then turns null and the
    // report is dropped, though the picture is still placed.
    const QPointer<QObject> guarded(caller);
    const QVariantMap callback = request.value(QStringLiteral("cbParams")).toMap();
    const QString caption = QStringLiteral("Insert %1").arg(apply.value(QStringLiteral("resourceKey")).toString());
    // With the bridge as context object, the handler is disconnected if the bridge is destroyed
    // first. The reply is running its own signal here, hence deleteLater instead of delete.
    connect(reply, &QNetworkReply::finished, this, [reply, guarded, callback, caption] {
        reply->deleteLater();
        QString error;
        if (reply->error() != QNetworkReply::NoError) {
            error = reply->errorString();
        } else {
            const QImage image = QImage::fromData(reply->readAll());
            error = image.isNull() ? QStringLiteral("the resource is no picture") : placePicture(image, caption);
        }
        // Counted before the report, so a slot that asks finishedDownloads() already finds this
        // download included.
        ++state().finished;
        // Starts from the request's cbParams, so the caller gets its own values back; entries of
        // the same names as those below are overwritten.
        QVariantMap report = callback;
        report.insert(QStringLiteral("cbState"), error.isEmpty() ? 3 : 1);
        report.insert(QStringLiteral("state"), error.isEmpty() ? QStringLiteral("success") : QStringLiteral("fail"));
        if (!error.isEmpty())
            report.insert(QStringLiteral("error_reason"), error);
        if (guarded)
            fenronavimobridge::control::reportToCaller(guarded.data(), report);
    });
}

namespace fenronavimobridge {
namespace control {
KFenroNavimoBridge *install(KMainWindow *window)
{
    if (!window || !window->commands())
        return nullptr;
    auto *bridge = new KFenroNavimoBridge(window);
    window->commands()->addCommand(QStringLiteral("FenroNavimoBridge"), bridge);
    return bridge;
}

QList<Call> calls()
{
    return state().calls;
}

QList<Call> callsNamed(const QString &method)
{
    QList<Call> out;
    for (const Call &call : state().calls) {
        if (call.method == method)
            out.append(call);
    }
    return out;
}

void clearCalls()
{
    // Leaves the scripting mode, the service address and the download count as they are.
    state().calls.clear();
}

void setEncryptData(const QVariantMap &answer)
{
    state().encryptData = answer;
}

void setScripted(bool scripted)
{
    state().scripted = scripted;
}

void setResourceServiceUrl(const QString &url)
{
    state().serviceUrl = url;
}

bool reportToCaller(QObject *caller, const QVariantMap &callback)
{
    // The direct connection runs the slot before this returns. Name and parameter type are matched
    // at run time, so a caller without such a slot gives false.
    return caller && QMetaObject::invokeMethod(caller, "onTriggerBubbleCallback", Qt::DirectConnection,
                                               Q_ARG(QVariantMap, callback));
}

int finishedDownloads()
{
    return state().finished;
}
} // namespace control
} // namespace fenronavimobridge
