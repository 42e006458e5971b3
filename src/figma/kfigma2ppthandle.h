#pragma once
// The design-to-slides flow of a generation box, as far as the box needs it
// so far: its signals, its stop, its finished toast and its usage events
// (reported through a collector of its own). The design generation itself is
// not built yet.
#include <QObject>
#include <QVariantMap>

#include <memory>

#include "mra/mratypes.h"

class KFigmaInfoCollect;

class KFigma2PPTHandle : public QObject
{
    Q_OBJECT
public:
    explicit KFigma2PPTHandle(QObject *owner);
    ~KFigma2PPTHandle() override;

    HRESULT stopFigmaGeneratePpt();
    // True from the start of a generation from an outline until its text
    // pages are finished.
    bool isRunning() const { return m_running; }
    void setRunning(bool running) { m_running = running; }
    int stopCount() const { return m_stops; }
    void sendShowFinishedToast() { emit sigShowGeneratePptFinishedToast(0); }
    void setInfoCollectParams(const QString &uploadFileId, const QString &uploadFileSuffix, const QString &trackId,
                              const QString &openPosition, const QString &fileWordCount, const QString &actionId);
    void sendFigmaInfoCollect(int event, const QVariantMap &fields);
    KFigmaInfoCollect *infoCollect() const { return m_infoCollect.get(); }

    // The setting of the plug-in group "kyexaigc" that holds the key of the
    // slide-resource addresses (at most 32 characters).
    static const char *resourceSigningKeySetting() { return "figmaResourceSigningKey"; }
    // The time-limited address of fileName in the resource folder url: the
    // query "t" (expiry, milliseconds since the epoch, ten minutes ahead) and
    // "k" (MD5 of key, "/", the path from "slide_res" on, "/", fileName, t).
    // Empty when no key is set.
    static QString buildSignedResourceUrl(const QString &url, const QString &fileName);
    static QString buildSignedResourceUrl(const QString &url, const QString &fileName, qint64 expiryMs);

signals:
    void sigJsApiEvent(const QString &name, const QVariantMap &args);
    void sigShowGeneratePptFinishedToast(int pages);
    void sigGenerateFigmaPptByService(int slideIndex, const QString &fileUrl);
    void sigStopGenerateFigmaPptByService();
    void sigDownloadTemplateFont(const QVariantMap &fonts);

private:
    std::unique_ptr<KFigmaInfoCollect> m_infoCollect;
    int m_stops = 0;
    bool m_running = false;
};
