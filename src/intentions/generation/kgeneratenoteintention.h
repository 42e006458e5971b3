#pragma once
// The speaker-notes intention of the assistant panel ("ppt_generate_note"):
// writes a speaker note for every slide of the presentation that has text.
// A start-page generator asks for the user's requirement and the topic; then
// one generator per slide with text asks for its note, at most 12 at once,
// and the notes are written into the slides' notes pages strictly in slide
// order, each as one step of the intention's edit transaction, so that the
// user can keep or discard them all at the end.
#include "core/intentions/iintention.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariantMap>

struct IKPresentation;
class KYexNoteGenerator;

class KGenerateNoteIntention : public IIntention
{
    Q_OBJECT
public:
    // Generators started at once, and the size of a batch.
    static constexpr int kBatchSize = 12;

    KGenerateNoteIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent = nullptr);
    ~KGenerateNoteIntention() override;

    void handleRequest(const knavimo::KNavimoIpcResult &request) override;
    void requestDestroy(const QVariantMap &stopEvent) override;
    void onDecisionEvent(const QVariantMap &event) override;
    void onActionEvent(const QVariantMap &event) override;
    void setFailRetry(const QVariantMap &event) override;
    bool isAvailable() override;
    QString completionText() override;
    const char *defaultFunctionCode() override;

    // What the generators use.
    IKPresentation *presentation() const;
    QVariantMap &requestMap() { return m_requestMap; }
    // A generator's failed reply was already answered with an error bubble
    // by the reply reader: the failure it reports next shows no second one.
    void noteReplyErrorShown() { m_replyErrorShown = true; }

    // Whether the question asks for nothing more than notes (the requirement
    // step is skipped then).
    static bool isGenericQuestion(const QString &question);

    // State, for tests.
    const QList<KYexNoteGenerator *> &generators() const { return m_generators; }
    const QMap<int, QString> &notes() const { return m_notes; }
    int awaitedSlide() const { return m_awaitedSlide; }
    bool isStopped() const { return m_stopped; }
    bool notesWritten() const { return m_notesWritten; }
    QString progressText(bool done) const;

public Q_SLOTS:
    void onHandleRequireNoteRequest(knavimo::KNavimoIpcResult reply);
    void onHandleRequireNoteGenerate(QString note, int slideIndex);
    void onHandleErrorOccur(int slideIndex, int errorCode);
    void onHandleErrorFinished(int errorCode);

private:
    void markAllStopped();
    void deleteGenerators();
    void resetRun();
    int startPageSlideIndex() const;
    void connectGenerator(KYexNoteGenerator *generator);
    void startRequestChain(KYexNoteGenerator *generator, const QVariantMap &map);
    void createContentGenerators();
    void dispatchGenerators();
    void restartFromStartPage(const QVariantMap &event);
    void writeNotesInOrder();
    // Starts the next batch when the started one has answered; completes the run.
    void continueRun();
    void postProgress();
    int indexOfGenerator(int slideIndex) const;
    // The run's error bubble, unless the reply reader has shown one for this failure.
    void sendRunError(int errorCode, bool alreadyShown);

    bool m_stopped = false;
    bool m_notesWritten = false;
    int m_awaitedSlide = -1;
    QVariantMap m_requestMap;
    QMap<int, QString> m_notes;
    QList<KYexNoteGenerator *> m_generators;
    // Slides of the started batch whose note has not arrived yet.
    QSet<int> m_pending;
    bool m_completed = false;
    bool m_replyErrorShown = false;
};
