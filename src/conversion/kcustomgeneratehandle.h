#pragma once
// The custom-template flow of a generation box, as far as the box needs it
// so far: its page events, its finished toast, its clean-up and its stop.
// The template operations themselves are not built yet.
#include <QJsonObject>
#include <QObject>
#include <QVariantMap>

#include "mra/mratypes.h"

class KCustomGenerateHandle : public QObject
{
    Q_OBJECT
public:
    explicit KCustomGenerateHandle(QObject *owner);

    void cleanup() { ++m_cleanups; }
    int cleanupCount() const { return m_cleanups; }
    // No template fill runs yet: nothing to stop.
    HRESULT stopGeneratePpt() { return S_OK; }
    // Without a handbook address the link stays closed.
    HRESULT openTemplateHandbookUrl() { return E_FAIL; }
    // Takes the outline for the default template's thumbnails; the fill
    // itself comes with the template flow.
    HRESULT generatePptFromDefaultTemplate(const QJsonObject &outline, const QString &requestId, int pictureSource);
    QJsonObject lastOutline() const { return m_lastOutline; }
    QString lastRequestId() const { return m_lastRequestId; }
    int lastPictureSource() const { return m_lastPictureSource; }

signals:
    void sigJsApiEvent(const QString &name, const QVariantMap &args);
    void sigShowGeneratePptFinishedToast(int pages);

private:
    int m_cleanups = 0;
    QJsonObject m_lastOutline;
    QString m_lastRequestId;
    int m_lastPictureSource = 0;
};
