#pragma once
// Copies the presentation the user chose as a template into the generation
// folder and has the service library open the copy, off the GUI thread.
// The copy is of the file as the caller opened (and judged) it, never of
// what its path names by then. It works on its own copies of everything it
// needs and reports once.
#include <QString>
#include <QThread>

#include <cstdint>
#include <memory>

class KYexOpenedFile;

namespace kaiyexdispatcher {
class KaiYexDispatcher;
}

class KCustomDocumentLoader : public QThread
{
    Q_OBJECT
public:
    // file: the template as opened by filePath (null when it could not be).
    KCustomDocumentLoader(std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> dispatcher,
                          std::shared_ptr<KYexOpenedFile> file, const QString &filePath, const QString &requestId,
                          int pageShapeLimit, QObject *parent = nullptr);
    ~KCustomDocumentLoader() override;

signals:
    // code 8 when the file could not be copied; else the service's code.
    void loadingFinished(int code, int slideCount, quint64 document, const QString &filePath,
                         const QString &requestId);

protected:
    void run() override;

private:
    std::shared_ptr<KYexOpenedFile> m_file;
    QString m_filePath;
    QString m_requestId;
    int m_pageShapeLimit = 100;
    std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> m_dispatcher;
};
