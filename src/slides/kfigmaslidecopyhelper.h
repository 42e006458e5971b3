#pragma once
// Shows a freshly inserted slide shape by shape: every shape of the slide is
// hidden, then shown again one at a time with a short pause between two
// shapes ("animationDuration" of the plug-in settings "kyexaigc", 20 ms by
// default, read once per process), inside the owner's edit transaction.
// sigSlideCopyFinished follows the last shape; a stop shows every shape at
// once and commits the transaction without the signal.
#include "mra/kcomptr.h"
#include "yexcore/kyexcoreapi.h"

#include <QObject>
#include <QVector>

#include <memory>

class KTransactionController;
namespace kaiyexdispatcher {
class KaiYexDispatcher;
}

class KFigmaSlideCopyHelper : public QObject
{
    Q_OBJECT
public:
    KFigmaSlideCopyHelper(IKPresentation *document, std::shared_ptr<KTransactionController> transaction,
                          QObject *parent = nullptr);
    KFigmaSlideCopyHelper(IKPresentation *document, std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> fileService,
                          std::shared_ptr<KTransactionController> transaction, QObject *parent = nullptr);
    ~KFigmaSlideCopyHelper() override;

    // Copies slide `index` (from 0) of the slide file at path to the end of
    // the document, opened as a copy by the file service, and reveals it.
    // The transaction is left to the owner.
    HRESULT copySlidesFromFile(const QString &path, int index);
    // Hides and reveals the shapes of the slide inserted after `position` slides.
    HRESULT revealSlide(IKPresentation *presentation, int position);
    void setStop(bool stop);

    bool isRunning() const { return m_running; }
    // The pause between two shapes, in milliseconds.
    static int animationDuration();

signals:
    void sigSlideCopyFinished();

private:
    using ShapeList = QVector<KComPtr<IKShape>>;
    HRESULT copyAndReveal(IKPresentation *source, int index);
    HRESULT hideSlideShapes(IKPresentation *presentation, int position);
    void startReveal();
    void revealNextShape(const ShapeList &shapes, int i);

    IKPresentation *m_document = nullptr;
    std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> m_fileService;
    std::shared_ptr<KTransactionController> m_transaction;
    ShapeList m_shapes;
    bool m_stop = false;
    bool m_running = false;
    // Which reveal the pending step belongs to.
    quint64 m_reveal = 0;
};
