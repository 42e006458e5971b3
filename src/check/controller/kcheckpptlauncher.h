#pragma once
// One check of the open presentation: the slide structure is recognized
// first when a title or line-spacing check is asked for, the rule of each
// check type runs as a task on the host's main apartment, each type's
// findings become numbered cards sent as one message, and after the run the
// cards follow the user's edits. Previews and fixes of cards run here too.
#include "check/rules/kcheckresults.h"
#include "yexcore/kyexcoreapi.h"

#include "mra/kcomptr.h"

#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QSet>

namespace kyexnavimocheckppt {

class KSlideStructureRecognizer;
class KCheckPptDataChangeNotify;

class KCheckPptLauncher : public QObject
{
    Q_OBJECT
public:
    explicit KCheckPptLauncher(IKPresentation *presentation);
    ~KCheckPptLauncher() override;

    void setSlideRange(int first, int last);
    QPair<int, int> slideRange() const { return {m_slideFirst, m_slideLast}; }
    bool startCheck(const QSet<int> &types);
    bool executeFix(int cardNumber, bool preview);

    // Cards (kcheckpptlaunchercards.cpp).
    int addResultFromCardData(int type, const QJsonObject &data);
    bool findCard(int cardNumber, CheckCard **card, bool forFix);
    bool cardShapesJson(int cardNumber, float scale, QJsonObject &out);
    void updateCardStatus();
    void updateCardsForChanges(const QMap<int, QSet<quintptr>> &changes);
    void updateSlideIndex();
    int firstSlideIndexOfResults(const CheckResultList &results) const;
    bool isTargetShapePresent(int slideId, int shapeId, quintptr shapeKey) const;

    KSlideStructureRecognizer *recognizer() const { return m_recognizer; }
    // Whether the slide structure holds no text slide (no structure at all
    // counts as none): font findings and font counts then stay out.
    bool hasNoTextSlides() const;
    IKPresentation *presentation() const { return m_presentation.get(); }
    bool isFixing() const { return m_fixing; }
    const QMap<int, CheckCard> &cards() const { return m_cardTable; }

Q_SIGNALS:
    void sigCheckPptResult(QJsonObject result);
    void sigCheckFinished();
    void sigUpdateCardInfo(QJsonObject info, QString method);
    void sigError(QString method, int code, int type);

public Q_SLOTS:
    void onRecognizeSuccess();
    void onRecognizeFailed(int code);

private:
    void launchChecks();
    // Starts the recognizer over the slide range as it stands now.
    void startStructureRecognition();
    void runChecksAsync(int type);
    bool runCheckTask(int type);
    void buildCardCommands(bool success, int type);
    void finishIfDone();
    void dropChangeNotify();
    QJsonObject titleCardCommand(int number, CheckCard &card, int &baseIndex) const;

    KSlideStructureRecognizer *m_recognizer;
    KCheckPptDataChangeNotify *m_changeNotify = nullptr;
    int m_lastCmdId = 0;
    int m_slideFirst = -1;
    int m_slideLast = -1;
    qint64 m_pendingTypes = 0;
    KComPtr<IKPresentation> m_presentation;
    QMutex m_resultMutex;
    QMap<int, CheckResultList> m_resultTable;
    QMap<int, CheckCard> m_cardTable;
    QSet<int> m_checkTypes;
    bool m_fixing = false;
    // Tasks of an earlier run carry an older number and do nothing.
    quint64 m_runId = 0;
};

} // namespace kyexnavimocheckppt
