// "survey": the AI-made slide count and the satisfaction surveys. Two slides
// are tagged as made by the AI features and the presentation is saved (the
// "yex_save" event is printed); a finished generation then offers the web
// survey (the parameters handed to the survey plug-in "kwebnps" are
// printed), whose page (served by the emulator, in the browser engine) shows
// in the plug-in's view and is answered with score 8; last the native card is
// answered: score 3, two reasons, a comment, submit. Every event and every
// line the page shows are printed; the page and the card at each step are
// pictured in the output folder.
#include "demoflows.h"
#include "demohost.h"
#include "demosurveypage.h"
#include "demoslides.h"

#include "defaultscenario.h"
#include "hoxel/kxmainwindow.h"
#include "mralite/kdatacollection.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kmxqinfoc.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/ksubwindowhelperobject.h"
#include "mralite/kvivarorcontrol.h"
#include "mralite/kxapplication.h"
#include "panels/box/kxyexaigcboxmanager.h"
#include "support/hostui/kyextelemetryevents.h"
#include "usage/kyexdocoperationinfo.h"
#include "usage/survey/knpsdialog.h"
#include "usage/survey/knpsmanager.h"
#include "vrx/khostconfigcontrol.h"
#include "yexcore/kyexhostcontrol.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

namespace {
QString fieldsText(const QHash<QString, QString> &fields)
{
    QStringList keys = fields.keys();
    keys.sort();
    QStringList lines;
    for (const QString &k : keys) {
        // A field holding a JSON object (the page counts) reads as its pairs.
        const QJsonObject object = QJsonDocument::fromJson(fields.value(k).toUtf8()).object();
        QStringList pairs;
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            pairs << QStringLiteral("%1 %2").arg(it.key(), it.value().toVariant().toString());
        lines << QStringLiteral("    %1 = %2").arg(k, object.isEmpty() ? fields.value(k) : pairs.join(QStringLiteral(", ")));
    }
    return lines.join(QLatin1Char('\n'));
}

// The save's usage event in words: the slides it counts by how they were
// made (its fields with --log).
QString saveInWords(const QHash<QString, QString> &fields)
{
    if (DemoHost::logging())
        return QStringLiteral("host: saved; usage event yex_save\n") + fieldsText(fields);
    const QJsonObject pages = QJsonDocument::fromJson(fields.value(QStringLiteral("page_num")).toUtf8()).object();
    const auto count = [&pages](const char *key) { return pages.value(QLatin1String(key)).toVariant().toInt(); };
    return QStringLiteral("host: saved; the save is counted: %1 slide(s), %2 made as a single page, %3 in a generated deck, "
                          "%4 with a generated picture, %5 with the assistant's text")
        .arg(count("total_num"))
        .arg(count("generate_single_page_num"))
        .arg(count("generate_ppt_num"))
        .arg(count("generate_picture_num"))
        .arg(count("zep_ai_num"));
}

// The card's usage event in words: shown, or answered with its score,
// reasons and comment (its fields with --log).
QString cardEventInWords(const QHash<QString, QString> &fields)
{
    if (DemoHost::logging())
        return QStringLiteral("host: usage event oversea_feature_nps\n") + fieldsText(fields);
    if (fields.value(QStringLiteral("action")) != QLatin1String("click"))
        return QStringLiteral("host: the card's showing is counted");
    const QString comment = fields.value(QStringLiteral("feedback_contents"));
    return QStringLiteral("host: the card's answer is sent: score %1, %2 reason(s), %3")
        .arg(fields.value(QStringLiteral("point")), fields.value(QStringLiteral("options")),
             comment.isEmpty() || comment == QLatin1String("null") ? QStringLiteral("no comment")
                                                                   : QStringLiteral("the comment \"%1\"").arg(comment));
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs = 15000)
{
    return demoWaitUntil(done, timeoutMs);
}

void tag(IKPresentation *presentation, int slideIndex, const QString &name, bool onShape)
{
    KComPtr<IKSlides> slides;
    KComPtr<IKSlide> slide;
    if (FAILED(presentation->getSlides(slides.put())) || !slides
        || FAILED(slides->getItem(VARIANT::fromI4(slideIndex), slide.put())) || !slide)
        return;
    KComPtr<IKTags> tags;
    if (onShape) {
        KComPtr<IKShapes> shapes;
        KComPtr<IKShape> shape;
        if (SUCCEEDED(slide->getShapes(shapes.put())) && shapes
            && SUCCEEDED(shapes->getItem(VARIANT::fromI4(1), shape.put())) && shape)
            shape->getTags(tags.put());
    } else {
        slide->getTags(tags.put());
    }
    if (tags)
        tags->add(name, QStringLiteral("1"));
}

bool picture(QWidget *card, const QString &folder, const QString &name)
{
    QCoreApplication::processEvents();
    const QString path = QDir(folder).filePath(name);
    if (!demoSavePicture(card->grab().toImage(), path))
        return false;
    DemoHost::print(QStringLiteral("host: wrote %1").arg(path));
    return true;
}

int runSurvey(DemoHost &host, const QStringList &args)
{
    const QString folder = demoOutputFolder(QStringLiteral("survey"));
    if (folder.isEmpty()) {
        return 1;
    }
    KxMainWindow window;
    window.resize(1280, 800);
    window.show();
    kxApp->setCurrentMainWindow(&window);

    // 1. Two AI-made slides, then a save.
    KxYexAigcBoxManager *boxes = KxYexAigcBoxManager::instance();
    tag(host.presentation(), 1, QStringLiteral("MRA_WM_SLIDE_SOURCE"), false);
    tag(host.presentation(), 2, QStringLiteral("yex_generatetext"), true);
    DemoHost::print(QStringLiteral("host: slide 1 is a generated single page, slide 2 holds generated text"));
    if (KYexDocOperationInfo *info = boxes->docOperationInfo())
        info->setDocParams(host.presentation(), {{QStringLiteral("outline_edit_behavior"), 1}});
    kdatacollection::control::clear();
    KYexHostControl::fireNotify(host.document(), kNotifySaved);
    const auto saves = kdatacollection::control::eventsNamed(QStringLiteral("yex_save"));
    if (saves.isEmpty()) {
        DemoHost::print(QStringLiteral("host: saved; the save is not counted (no usage event)"));
        return 1;
    }
    DemoHost::print(saveInWords(saves.first().fields));

    // 2. A generation finished: the web survey of its position.
    const auto subWindows = demoPrepareSurvey(host, folder);
    DemoHost::print(QStringLiteral("host: a presentation generation finished in the generation box"));
    if (DemoHost::logging())
        DemoHost::print(QStringLiteral("host: generation finished at pc_ppt_generateppt_brcorner"));
    KYexnavimoUtilLite::showNpsSurvey(QStringLiteral("pc_ppt_generateppt_brcorner"));
    if (!waitUntil([&] { return !demoSurveyRun().isEmpty(); })) {
        for (const auto &e : kmxqinfoc::control::eventsNamed(QStringLiteral("nps_showstate")))
            DemoHost::print(QStringLiteral("host: survey stopped: %1").arg(e.fields.value(QStringLiteral("fail_reason"))));
        return 1;
    }
    demoPrintSurveyOffer(QStringLiteral("host"));
    DemoHost::print(QStringLiteral("user: scores the output 8 on the survey page"));
    if (!demoAnswerSurveyPage(host, demoSurveyRun().value(QStringLiteral("RunningParams")).toMap(), 8, folder,
                              QStringLiteral("survey-page.png")))
        return 1;

    // 3. The native card.
    kmxqinfoc::control::reset();
    QPointer<KNPSDialog> card = new KNPSDialog(&window);
    card->updateNPSViewport();
    card->show();
    bool pictures = picture(card, folder, QStringLiteral("card-1-shown.png"));
    for (QPushButton *b : card->findChildren<QPushButton *>(QStringLiteral("score_btn"))) {
        if (b->property("id").toInt() == 3)
            b->click();
    }
    DemoHost::print(QStringLiteral("user: scores 3"));
    const QList<QCheckBox *> reasons = card->findChildren<QCheckBox *>(QStringLiteral("checkbox"));
    if (reasons.size() < 3)
        return 1;
    reasons[0]->setChecked(true);
    reasons[2]->setChecked(true);
    DemoHost::print(QStringLiteral("user: ticks \"%1\" and \"%2\"").arg(reasons[0]->text(), reasons[2]->text()));
    card->findChild<QTextEdit *>(QStringLiteral("textedit"))->setPlainText(QStringLiteral("The outline missed my second chapter."));
    DemoHost::print(QStringLiteral("user: types a comment"));
    pictures = picture(card, folder, QStringLiteral("card-2-answered.png")) && pictures;
    for (QPushButton *b : card->findChildren<QPushButton *>()) {
        if (b->text() == QCoreApplication::translate("DisableButton", "Submit"))
            b->click();
    }
    DemoHost::print(QStringLiteral("user: submits"));
    waitUntil([&] { return card.isNull(); }, 2000);
    for (const auto &e : kmxqinfoc::control::eventsNamed(QStringLiteral("oversea_feature_nps")))
        DemoHost::print(cardEventInWords(e.fields));
    kxApp->setCurrentMainWindow(nullptr);
    return pictures && card.isNull() ? 0 : 1;
}

const DemoFlowRegistrar s_survey{{QStringLiteral("survey"), QString(),
                                  QStringLiteral("count AI-made slides on save, answer the web survey's page, answer the "
                                                 "native card"),
                                  runSurvey, QString(), true}};
} // namespace
