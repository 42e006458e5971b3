#include "conversion/kcustomdocumentloader.h"

#include "transport/shared/kyexidentifiers.h"
#include "transport/bridges/kaiyexdispatcher.h"
#include "transport/files/kyexopenedfile.h"

KCustomDocumentLoader::KCustomDocumentLoader(std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> dispatcher,
                                             std::shared_ptr<KYexOpenedFile> file, const QString &filePath,
                                             const QString &requestId, int pageShapeLimit, QObject *parent)
    : QThread(parent), m_file(std::move(file)), m_filePath(filePath), m_requestId(requestId), m_pageShapeLimit(pageShapeLimit),
      m_dispatcher(std::move(dispatcher))
{
}

KCustomDocumentLoader::~KCustomDocumentLoader()
{
    wait();
}

void KCustomDocumentLoader::run()
{
    // Without the run's folder (no user folder) nothing is copied.
    const QString folder = generatePptTempDir();
    const QString target = folder.isEmpty() ? QString() : folder + newUuidKey() + QStringLiteral(".pptx");
    int code = 8;
    int slideCount = 0;
    quint64 document = 0;
    if (m_dispatcher && m_file && !target.isEmpty() && m_file->copyTo(target)) {
        code = 0;
        document = m_dispatcher->copyYexFile(target, QString(), QString::number(m_pageShapeLimit), code, slideCount);
    }
    emit loadingFinished(code, slideCount, document, m_filePath, m_requestId);
}
