#pragma once
// Offers the host's proofreading app after saves: a notify filter that keeps
// the active time and selection times of the documents, runs a gate over the
// remote switches, the stored answer counters and the saved document's
// state, pops a tip up at the status bar's proofreading button and starts
// the app when the user accepts.
#include "assist/proofread/kxyexproofreadtip.h"

#include "mra/kcorenotifyfilterbase.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class KxYexProofreadTip;
class QLibrary;
struct IKDocument;

struct ProofreadPopoverConfig
{
    QString title;
    QString content;
    QString buttonText;
    int todayUsableCount = 1;
    int firstCloseDay = 7;
    int secondCloseDay = 10;
    int otherCloseDay = 20;
    int minSlideCount = 10;
    bool needCheckLogin = true;
    bool needCheckEdit = true;
    bool needCheckPlayed = true;
    bool notUseProofread = true;
    bool enabled = false;
    bool loaded = false;
};

// The remote configuration of the popover (project 70860), read until a
// record was found and then kept for the process.
ProofreadPopoverConfig proofreadPopoverConfig();

// The texts of the active presentation's shapes, joined, and its slide count.
struct ProofreadDocumentText
{
    QString text;
    int slideCount = 0;
};
ProofreadDocumentText activeDocumentText();

class KxProofreadDispatcher : public KCoreNotifyFilterBase
{
public:
    enum PopoverKind { Shown = 0, Closed = 1, Accepted = 2 };

    KxProofreadDispatcher();
    ~KxProofreadDispatcher() override;

    int OnFilterNotify(mraNotify *notify) override;
    virtual int OnNormalNotify(mraNotify *notify);

    // The tip on screen, if any.
    KxYexProofreadTip *tip() const { return m_tip; }
    bool isPresented() const { return m_presented; }
    // Documents the dispatcher keeps times of.
    int trackedDocumentCount() const;
    // Whether the proofreading app's command library was loaded.
    bool hasCommandLibrary() const { return bool(m_commandLibrary); }

    bool shouldShowPopover(IKDocument *document);
    void reportPrePopover();
    void reportPopover(int kind);
    // True when a tip was popped up.
    bool showTip();
    void openProofread();
    void onTipUserClick(const QString &name, int type);
    void onMainWindowOperableChanged(bool operable);

private:
    void forgetDocument(IKDocument *document);
    static qint64 now();

    QHash<IKDocument *, QList<qint64>> m_selectionIntervals;
    QHash<IKDocument *, qint64> m_activeSeconds;
    IKDocument *m_currentActive = nullptr;
    qint64 m_activeSince = 0;
    bool m_presented = false;
    IKDocument *m_lastSelectionDocument = nullptr;
    std::unique_ptr<QLibrary> m_commandLibrary;
    QPointer<KxYexProofreadTip> m_tip;
};
