#pragma once
// Finds out which slides are title, contents, section, text and end pages,
// and which shape is the title of each text slide: the slides are classified
// by the AI page-shape recognition, the result is written into the
// presentation as slide and unit tags by the presentation-AI library, read
// back into the tables here, and the tagging is undone again.
#include "check/rules/kcheckresults.h"
#include "yexcore/kyexcoreapi.h"

#include "mra/kcomptr.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QVector>

#include <memory>

class KYexAiRecognize;
class KYexOx5Uploader;
namespace kaiyexdispatcher {
class KaiYexDispatcher;
}

namespace kyexnavimocheckppt {

class KSlideStructureRecognizer : public QObject
{
    Q_OBJECT
public:
    explicit KSlideStructureRecognizer(QObject *parent = nullptr);
    ~KSlideStructureRecognizer() override;

    // False (and no signal follows) without a presentation or when its
    // slides cannot be counted.
    bool startRecognition(IKPresentation *presentation, int first, int last);

    const QVector<CheckShapeRef> &titleShapes() const { return m_titleShapes; }
    const QMap<int, QSet<int>> &slideClasses() const { return m_slideClasses; }
    int slideClassOfSlide(int slideId) const { return m_classOfSlide.value(slideId, -1); }
    static int slideClassOfName(const QString &name);

Q_SIGNALS:
    void sigRecogizeSuccess();
    void sigRecogizeFailed(int code);

public Q_SLOTS:
    void onRecognizeSuccess();
    void onRecognizeFailed(int code);

private:
    void collectSlideStructure(IKSlide *slide);

    KYexAiRecognize *m_aiRecognize;
    QVector<CheckShapeRef> m_titleShapes;
    QMap<int, QSet<int>> m_slideClasses;
    QMap<int, int> m_classOfSlide;
    std::shared_ptr<KYexOx5Uploader> m_uploader;
    std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> m_dispatcher;
    KComPtr<IKPresentation> m_presentation;
};

// A horizontal text shape whose text lies on one line.
bool isSingleLineTextShape(IKShape *shape);

} // namespace kyexnavimocheckppt
