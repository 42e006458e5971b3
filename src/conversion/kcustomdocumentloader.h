#pragma once
// Copies the presentation the user chose as a template into the generation
// folder and has the service library open the copy, off the GUI thread.
// It works on its own copies of everything it needs and reports once.
#include <QString>
#include <QThread>

#include <cstdint>
#include <memory>

namespace kaiyexdispatcher {
class KaiYexDispatcher;
}

class KCustomDocumentLoader : public QThread
{
    Q_OBJECT
public:
    KCustomDocumentLoader(std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> dispatcher, const QString &filePath,
                          const QString &requestId, int pageShapeLimit, QObject *parent = nullptr);
    ~KCustomDocumentLoader() override;

signals:
    // code 8 when the file could not be copied; else the service's code.
    void loadingFinished(int code, int slideCount, quint64 document, const QString &filePath,
                         const QString &requestId);

protected:
    void run() override;

private:
    QString m_filePath;
    QString m_requestId;
    int m_pageShapeLimit = 100;
    std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> m_dispatcher;
};
