/*
 * Fills an emulator with the default answers by running one route installer per flow on the same
 * object; only the health check is defined here.
 */
#include "defaultscenario.h"

#include "filescenario.h"
#include "serviceemulator.h"

#include <QJsonObject>

namespace kyextest {

void installDefaultScenario(ServiceEmulator &emu)
{
    addHealthRoutes(emu);
    addSdkRoutes(emu);
    addText2TextRoutes(emu);
    addChatHistoryRoutes(emu);
    addTemplateServiceRoutes(emu);
    addPptGenerationRoutes(emu);
    addCustomTemplateRoutes(emu);
    // The argument runs first, so the file routes exist before the generation routes, which share
    // the returned store to look at uploaded documents.
    addGenerationServiceDefaultRoutes(emu, addFileTransferRoutes(emu));
    addSurveyRoutes(emu);
    addInstructionSearchRoutes(emu);
    addSlidePictureRoutes(emu);
    // Answers the completion route that addSdkRoutes also serves, leaving other requests to
    // sdkCompletionReply, so keep it after that call.
    addRecommendationRoutes(emu);
    addPictureRoutes(emu);
    addDockPictureRoutes(emu);
    addConversionRoutes(emu);
    addPaperMatchRoutes(emu);
    addRecognitionRoutes(emu);
    addTemplateSlideRoutes(emu);
    addOneClickRoutes(emu);
    addCloudFontRoutes(emu);
    addFigmaRoutes(emu);
    addBoxPageRoutes(emu);
}

void addHealthRoutes(ServiceEmulator &emu)
{
    emu.onJson(QStringLiteral("GET"), QStringLiteral("/health"),
               QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}});
}

} // namespace kyextest
