#include "generation/kgenerationrunstate.h"

#include "models/generation/kgenerationslidesinfo.h"

bool KGenerationRunState::takeTracked(const QString &requestId)
{
    if (requestId.isEmpty() || !trackedRequestIds.contains(requestId))
        return false;
    trackedRequestIds.removeAll(requestId);
    return true;
}

void KGenerationRunState::setPasteLanguage(const QString &language)
{
    outlineEnglish = language.compare(QLatin1String("english"), Qt::CaseInsensitive) == 0;
}

void KGenerationRunState::resetForNewRun()
{
    stopped = false;
    documentSource = false;
    if (outlineModel) {
        outlineModel->pages.clear();
        outlineModel->theme.clear();
    }
    styleTag.clear();
    scene.clear();
    sceneTags.clear();
    pendingTextItems.clear();
    outlineEnglish = false;
}
