#pragma once
// One generation run, composed of its steps. The composer holds what the
// run is (KGenerationRunState) and owns the five steps of a box's runs (outline, content, shortening, slide stream,
// template fonts), hands each the run's services, connects the outline's
// result to the content's start and the steps' messages to the page's
// progress (pageMessage), and ends the run once: when the content is
// complete (its KContentResult) or when the outline failed (its
// KOutlineResult). The box's controller starts a run with what the page gave
// it (written into the run's state) and acts on the steps' results; neither
// the composer nor any step knows the controller.
#include "support/jobs/kyexjob.h"

#include "generation/kgenerationrunstate.h"
#include "generation/stages/kcontentstage.h"
#include "generation/stages/koutlinestage.h"
#include "generation/stages/kslidestreamstage.h"
#include "generation/stages/kstageservices.h"
#include "generation/stages/ktemplatefontstage.h"
#include "generation/stages/ktextshorteningstage.h"

#include <QVector>

#include <memory>

class KGenerationComposer : public KYexJob
{
    Q_OBJECT
public:
    explicit KGenerationComposer(const KStageServices &services, QObject *parent = nullptr);
    ~KGenerationComposer() override;

    // A topic run: the outline, then the content of the finished outline
    // (textLimits: the level limits of point mode). The run's state takes
    // the limits and the outline's route.
    void startTopicRun(const KOutlineInput &outline, const QVector<int> &textLimits);
    // A run from an outline made elsewhere (a document, pasted text): the content.
    void startContent(const KContentInput &input);
    // A new run: its state starts afresh (KGenerationRunState::resetForNewRun),
    // the outline and shortening steps drop their starts and state, the
    // content step its request counts.
    void resetRun();
    // A piece of an outline streamed elsewhere (final: the last), read with
    // the run's topic and route as they are now.
    void appendOutlineText(const QString &text, bool final);
    // Ends the network requests the steps sent under their own names.
    void cancelRequests();

    // What the run is now.
    KGenerationRunState &state() { return m_state; }
    const KGenerationRunState &state() const { return m_state; }

    KOutlineStage *outline() const { return m_outline; }
    KContentStage *content() const { return m_content; }
    KTextShorteningStage *shortening() const { return m_shortening; }
    KSlideStreamStage *slides() const { return m_slides; }
    KTemplateFontStage *fonts() const { return m_fonts; }

signals:
    // A message of the run's outline or content to the page.
    void pageMessage(const QString &message);
    // The outline step ended (before the content starts on a whole outline).
    void outlineEnded(bool success, const KOutlineResult &result);

private:
    // The route the outline starts on or changes to is the run's.
    void takeRoute(const KOutlineRoute &route);
    void onOutlineFinished(bool success, const QString &error, const QVariant &result);
    void onContentFinished(bool success, const QString &error, const QVariant &result);

    KOutlineStage *m_outline = nullptr;
    KContentStage *m_content = nullptr;
    KTextShorteningStage *m_shortening = nullptr;
    KSlideStreamStage *m_slides = nullptr;
    KTemplateFontStage *m_fonts = nullptr;
    KGenerationRunState m_state;
};
