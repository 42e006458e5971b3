#pragma once
// The pictures of the AI dock: each is fetched over https (any other address
// is answered as a failed download) and put into the presentation, as the
// current slide's background or into the slide or the selection, each change
// in one undo step.
#include "core/context/kdockpanelmsg.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class KDockUndoStep;
class KxDocDownloadManger;
struct IKPresentation;

// The tag of one picture download of applyImage.
struct PicDownTaskInfo
{
    qint32 action = 0;
    QString imageUrl;
    KDockPanelEventMsg request;
};
Q_DECLARE_METATYPE(PicDownTaskInfo)

class KDockPictureOperations
{
public:
    // downloaded gets the task's tag, the bytes and whether the download succeeded.
    using Downloaded = std::function<void(const QVariant &tag, const QByteArray &bytes, bool ok)>;
    KDockPictureOperations(KDockUndoStep &undoStep, Downloaded downloaded);
    ~KDockPictureOperations();
    KDockPictureOperations(const KDockPictureOperations &) = delete;
    KDockPictureOperations &operator=(const KDockPictureOperations &) = delete;

    // Starts the download of info.imageUrl; an empty url does nothing. The
    // downloader is made on first use and serves every later download.
    void downloadPicture(const PicDownTaskInfo &info);
    // The picture as the background fill of the current slide; bytes that are
    // no picture change nothing.
    static bool setSlideBackgroundPicture(IKPresentation *presentation, const QByteArray &bytes);
    // The picture in place of the selected picture, into the fill of the
    // selected shape, or centred on the current slide.
    bool applyPicture(IKPresentation *presentation, const QByteArray &bytes);
    // Frees the downloader (downloads under way end unanswered).
    void reset();

private:
    KDockUndoStep &m_undoStep;
    Downloaded m_downloaded;
    std::unique_ptr<KxDocDownloadManger> m_pictureDownloader;
};
