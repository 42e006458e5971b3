#pragma once
// The controller of the floating speaker-notes box (box type 4): it writes
// speaker notes for a chosen range of slides. It shows three panels in turn
// at one place over the document (input, progress, result), runs one note
// generator per chosen slide with text through the box's chat session (at
// most twelve at once), writes the notes strictly in slide order, each as an
// edit step of its own and highlighted, and then keeps, replaces or undoes
// them as the user decides.
#include "panels/box/iyexaigcboxcontroller.h"

#include "knavimosdk/knavimoipc.h"

#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QPointer>

#include <memory>
#include <set>

class KNoteUsageRecord;
class KNotesCompletedWidget;
class KNotesEditWidget;
class KNotesLoadingWidget;
class KNavimoRequestMsg;
class KYexNoteGeneratorEx;
struct IKPresentation;
struct IKSlide;
class QWidget;

// One written note: where its text stands in the notes body of its slide
// (as the write reported it), the text, and whether it is the parse-failure text.
struct NoteHighlightRecord
{
    int slideIndex = 0;
    int begin = 0;
    int end = 0;
    int shapeIndex = 0;
    QString note;
    bool failed = false;
    // False where the host refused the note: nothing of it is in the slide.
    bool written = true;
};

class KGenerateNoteController : public IYexAigcBoxController
{
    Q_OBJECT
public:
    explicit KGenerateNoteController(IKDocument *document);
    ~KGenerateNoteController() override;

    // Opening starts the box's chat session; the input shows once it exists.
    // A later open shows the input again (also after it was hidden).
    void openWithParams(const QVariantMap &params) override;
    void showBox(const QVariantMap &params) override;
    void closeBox() override;
    void detachHost() override;
    void prepareInfoParams() override;
    void restartSession(const QString &chatSessionId) override;
    QString openPosition() const override;
    int OnFilterNotify(mraNotify *notify) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // What the note generators use.
    QString beginSendCompletionMsg(KNavimoRequestMsg &msg, QObject *receiver, const char *slot);
    QVariantMap completeIpcResultMap(const knavimo::KNavimoIpcResult &result, const QVariant &msgContent) const;
    void handleGeneratorError(const QVariantMap &result);
    QVariantMap &requestMap() { return m_requestMap; }
    const KNoteUsageRecord &usageRecord() const { return *m_usageRecord; }

    // 0x483968 with a dark skin, else 0xDCD4EA (RGB).
    static quint32 highlightColor();
    static void removeNoteHighlight(IKDocument *host, const NoteHighlightRecord &record);

    KNotesEditWidget *editWidget() const;
    KNotesLoadingWidget *loadingWidget() const;
    KNotesCompletedWidget *completedWidget() const;
    const QList<NoteHighlightRecord *> &highlights() const { return m_highlights; }
    const QList<KYexNoteGeneratorEx *> &generators() const { return m_generators; }
    bool isAwaitingDecision() const { return m_awaitingDecision; }
    bool isStopped() const { return m_stopped; }

public Q_SLOTS:
    void onGenerateStart(QVariantMap params, std::set<int> slides);
    void onHandleRequireNoteRequest(knavimo::KNavimoIpcResult result);
    void onHandleRequireNoteGenerate(QString note, int slideIndex);
    void onDeprecatedBtnClicked();
    void onReplaceBtnClicked();
    void onCompleteBtnClicked();
    void onStopBtnClicked();
    void onCompleteCloseBtnClicked();
    void onSendFinishSessionInfo();
    void onInstructionRequestSuccess();
    void resetNotesHighLight();
    void onResetToNormalState();

private:
    IKPresentation *presentation() const;
    QString slideTextOf(int slide) const;
    void startRun(const QVariantMap &params);
    void startRequestChain(KYexNoteGeneratorEx *generator, QVariantMap params);
    void createContentGenerators();
    void dispatchGenerators();
    int indexOfGenerator(int slide) const;
    void resetRun();
    void deleteGenerators();
    void markAllStopped();
    void finishAfterStop();
    void showEditWidget(int fromPanel, bool firstOpen);
    void showLoadingWidget();
    void showCompletedWidget();
    void animatePanel(QWidget *panel, bool adjust, int page);
    QPoint alignPanel(QWidget *from, QWidget *to) const;
    void showToast(const QString &text);
    // Numbers of the slides whose note failed in this run, in writing order.
    QStringList failedSlides() const;
    void unadviseTransactionEvent();
    void unlockWindow();
    bool isPressInDocumentPane(const QPoint &globalPos) const;
    bool isHostActive() const;
    void colourHighlight(const NoteHighlightRecord &record, quint32 rgb);
    void hideEditWidget();

    std::unique_ptr<KNoteUsageRecord> m_usageRecord;
    QPointer<KNotesEditWidget> m_editWidget;
    QPointer<KNotesCompletedWidget> m_completedWidget;
    QPointer<KNotesLoadingWidget> m_loadingWidget;
    QPointer<QWidget> m_panelParent;
    QList<KYexNoteGeneratorEx *> m_generators;
    QList<NoteHighlightRecord *> m_highlights;
    QMap<int, QString> m_notes;
    QVariantMap m_requestMap;
    std::set<int> m_selectedSlides;
    QElapsedTimer m_elapsed;
    int m_awaitedSlide = -1;
    int m_writtenCount = 0;
    bool m_notesWritten = false;
    bool m_stopped = false;
    bool m_awaitingDecision = false;
    bool m_hasOldNotes = false;
    bool m_someFailed = false;
    bool m_instructionApplied = false;
    bool m_advised = false;
};
