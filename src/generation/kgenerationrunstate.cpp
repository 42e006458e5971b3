#include "generation/kgenerationrunstate.h"

#include "models/generation/kgenerationslidesinfo.h"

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
