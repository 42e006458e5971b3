// "text2text": the user selects the body of slide 2 and picks polishing on
// the selection bar, which opens the text box and sends at once. The flow
// prints the access check, every request, each piece as the result dialog
// gets it, then an adjust, a follow-up question, a regenerate, a rating and
// the history of the answers. Nothing is applied: the deck stays as it is.
// At the end the result panel of another polish: its text, word count, split
// button and history; its replace of slide 2's body undone and redone as
// one step, and an answer filling slide 3's emptied title placeholder.
// Then the preset instructions and their markup, the last answer typed into
// the answer view (with an indented paragraph) and the privacy strip.
// A picture of the result dialog goes to the folder. Last the box opened for
// editing: its chip, text typed after it, its buttons, a click on the chip
// that opens the popup (a picture of the box), a send and the adjust menu.
#include "demoflows.h"
#include "demohost.h"
#include "demoslides.h"

#include "emulatorcredentials.h"

#include "panels/box/kxyexaigcboxmanager.h"
#include "text2text/box/ktext2textaigcbox.h"
#include "text2text/box/ktext2textcontentwidget.h"
#include "text2text/box/kxyextext2textadjustlistcommand.h"
#include "text2text/box/ktext2texteditwidget.h"
#include "panels/widgets/ktext2texttextedit.h"
#include "panels/widgets/kxyexsendbutton.h"
#include "panels/widgets/kyextextobjectedit.h"
#include "panels/gallery/kxyexaigcgallerymodel.h"
#include "text2text/controller/ktext2textcontroller.h"
#include "text2text/box/ktext2textgeneratingdlg.h"
#include "text2text/widgets/ktext2textprivacywidget.h"
#include "text2text/widgets/ktextcontentwidget.h"
#include "text2text/widgets/kcontinueasktexteditwidget.h"
#include "panels/widgets/ktext2texttextedit.h"
#include "panels/widgets/kxyexaigcbutton.h"
#include "panels/widgets/kyexcomboboxbuttonwidget.h"
#include "hoxel/kcommand.h"
#include "support/selection/kyexselectionwrite.h"
#include "support/selection/kyexshapetext.h"
#include "support/slides/kyexslidehelpers.h"
#include "mralite/klitelabel.h"
#include "panels/instructions/kyexinstructionhelper.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/kassistantentryplugincontrol.h"
#include "mralite/kdatacollection.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kstylecontrol.h"
#include "mralite/kvivarorcontrol.h"
#include "mralite/kxapplication.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexselectioncontrol.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QMouseEvent>
#include <QFont>
#include <QPainter>

namespace {
// Index of the first recorded request that printNewRequests has not yet passed. It counts into the
// usage event log, so it must follow that log: runText2Text sets it to 0 right after clearing the
// log, and runResultPanel moves it to the current end. A value beyond the log's size would hide
// new requests until the log had grown past it.
int s_requestsShown = 0;

// The requests the controller has sent so far, as its usage events record them.
void printNewRequests()
{
    const auto sent = kdatacollection::control::eventsNamed(QStringLiteral("ai_createrequest"));
    // The requests' names are the service's own: shown with --log only.
    for (; s_requestsShown < sent.size(); ++s_requestsShown) {
        // The continue still runs the increment, so a request that is not printed counts as passed
        // and is not met again. With three events recorded and the counter at 1, this loop handles
        // requests 2 and 3 and leaves the counter at 3, logging or not.
        if (!DemoHost::logging())
            continue;
        const auto &fields = sent.at(s_requestsShown).fields;
        DemoHost::print(QStringLiteral("service: request %1 \"%2\" (intention %3)")
                            .arg(s_requestsShown + 1)
                            .arg(fields.value(QStringLiteral("function_code")), fields.value(QStringLiteral("intention_code"))));
    }
}

// Takes its text by value because QString::replace changes the string in place. "a\nb" becomes "a
// / b", the same form that bodyOf gives to a shape's paragraphs, and runResultPanel relies on that
// when it compares an answer with the slide's text.
QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QStringLiteral(" / "));
}

// Waits for answer `n` (the dialog types each streamed piece out as it
// comes), then prints the answer once with the number of pieces typed.
bool waitForAnswer(KText2TextController *box, int n)
{
    DemoHost::print(QStringLiteral("host: waiting for answer %1 to be typed out in the dialog").arg(n));
    // Starts from whatever the dialog already shows, so text left from the previous answer is not
    // counted as a typed step. Before the first answer there may be no content widget yet, and
    // then the start is empty.
    QString shown = box->contentWidget() ? box->contentWidget()->textView()->toPlainText() : QString();
    int pieces = 0;
    bool cleared = false;
    const bool done = demoWaitUntil(
        [&] {
            // Requests are printed from inside the polled condition, so their lines come out while
            // the answer is still being awaited and not in a block after it.
            printNewRequests();
            // Fetched again on every poll, because the widget may only appear during the wait. A
            // null one means "not yet" and keeps the wait going.
            KText2TextContentWidget *content = box->contentWidget();
            if (!content)
                return false;
            const QString text = content->textView()->toPlainText();
            // Text that no longer begins with what was seen last means the view was emptied for a
            // new answer. With "Owls hunt" seen and "Ow" now in the view, the test fails, the
            // remembered text is dropped, and "Ow" then counts as the first step of the new
            // answer. An empty view resets it too but adds no step.
            if (!text.startsWith(shown)) {
                cleared = true;
                shown.clear();
            }
            if (text != shown) {
                // Counts the polls that found changed text, so two pieces that arrive between two
                // polls make one step. The number can therefore differ from run to run.
                ++pieces;
                shown = text;
            }
            // The end is judged by the history and not by the text: the wait is over once the
            // widget holds n answers. n counts from 1 for each new box, and an answer that is
            // already there ends the wait at once.
            return content->historyCount() >= n;
        },
        30000);
    // A wait that succeeded has just seen a content widget, which is why the pointer is used here
    // without another null test.
    if (done)
        DemoHost::print(QStringLiteral("dialog: answer %1 \"%2\" (%3typed out in %4 steps)")
                            .arg(n)
                            .arg(oneLine(box->contentWidget()->textView()->toPlainText()))
                            .arg(cleared ? QStringLiteral("the last answer cleared, ") : QString())
                            .arg(pieces));
    else
        DemoHost::print(QStringLiteral("host: answer %1 did not finish within 30 s").arg(n));
    return done;
}

QString buttonState(const QWidget *button)
{
    // isEnabled is also false when a parent widget is disabled, so this tells whether the button
    // can be used and not just its own flag.
    return button->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled");
}

// The widget drawn on a white page (the box itself is translucent).
QImage onWhite(QWidget *widget)
{
    // Laid out first: a box that has just grown keeps its old geometry until
    // its layout runs, and a grab then leaves the new area unpainted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (widget->layout())
        widget->layout()->activate();
    const QImage grabbed = widget->grab().toImage();
    QImage image(grabbed.size(), QImage::Format_ARGB32);
    // The grab is measured in device pixels, so the page must take over its ratio as well as its
    // size. At ratio 2 a widget of 200 by 100 gives an image of 400 by 200; without the ratio on
    // the page the grab would be drawn into one quarter of it.
    image.setDevicePixelRatio(grabbed.devicePixelRatio());
    // A new QImage has undefined pixels, so the page has to be filled before the translucent grab
    // is blended onto it.
    image.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so painting on the image is
    // finished before it is handed on and returned.
    QPainter(&image).drawImage(0, 0, grabbed);
    demoNoteLabels(image, widget);
    return image;
}

// A left click on the scenario chip at the start of the input line.
void clickChip(KText2TextTextEdit *line)
{
    // A cursor made from the document stands at position 0, so its rectangle gives the height of
    // the first line, wherever the user's cursor is. With that rectangle at top 2 and 16 high, the
    // click lands at x 4, y 9 in viewport coordinates.
    const QPoint chip(4, line->cursorRect(QTextCursor(line->document())).center().y());
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The last two button arguments differ on purpose: the first names the button that caused
        // the event, the second the buttons held down afterwards, which is the left one on a press
        // and none on a release.
        QMouseEvent event(type, chip, line->viewport()->mapToGlobal(chip), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        // A text edit gets its mouse events through its viewport, hence the target and the
        // coordinates. sendEvent delivers at once, so the effect of the click can be read as soon
        // as clickChip returns.
        QApplication::sendEvent(line->viewport(), &event);
    }
}

// The host's icons of the input's buttons, drawn as the skin would offer them.
void installInputIcons()
{
    kstylecontrol::setIcon(QStringLiteral("send"), demoSkinGlyph(QStringLiteral("↑")));
    kstylecontrol::setIcon(QStringLiteral("close-circle"), demoSkinGlyph(QStringLiteral("×")));
    // Those of the result dialog: the history arrows and the decisions.
    kstylecontrol::setIcon(QStringLiteral("left"), demoSkinGlyph(QStringLiteral("‹")));
    kstylecontrol::setIcon(QStringLiteral("right"), demoSkinGlyph(QStringLiteral("›")));
    kstylecontrol::setIcon(QStringLiteral("change_it"), demoSkinGlyph(QStringLiteral("↻")));
    kstylecontrol::setIcon(QStringLiteral("copy"), demoSkinGlyph(QStringLiteral("▣")));
    kstylecontrol::setIcon(QStringLiteral("more_action"), demoSkinGlyph(QStringLiteral("⋯")));
    // The skin's interface font, for the dialog's labels and buttons.
    QFont interfaceFont(QStringLiteral("Noto Sans CJK SC"));
    interfaceFont.setPixelSize(12);
    // The class name limits this font to widgets that inherit KLiteLabel; the other widgets keep
    // the application font.
    QApplication::setFont(interfaceFont, "KLiteLabel");
    for (const char *themeClass : {"KGenerateDialog", "KText2TextContentComboboxButton"})
        kstylecontrol::setThemeFont(QLatin1String(themeClass), QStringLiteral("text"), interfaceFont);
    kstylecontrol::setIcon(QStringLiteral("like"), demoSkinGlyph(QStringLiteral("▲")));
    kstylecontrol::setIcon(QStringLiteral("dislike"), demoSkinGlyph(QStringLiteral("▼")));
    // The box's own colours in the light skin.
    kstylecontrol::setThemeValue(QStringLiteral("KText2TextAIGCBox"), QStringLiteral("background"), QColor(Qt::white));
    kstylecontrol::setThemeValue(QStringLiteral("KText2TextAIGCBox"), QStringLiteral("border"), QColor(13, 13, 13, 30));
    kstylecontrol::setThemeValue(QStringLiteral("KText2TextAIGCBox"), QStringLiteral("borderRadius"), 8);
}

// The result widgets on their own: the preset instructions with their markup,
// the last answer typed again with an indented paragraph, and the privacy strip.
bool showResultWidgets(const QString &folder, const QString &answer)
{
    KYexInstructionHelper *helper = KYexInstructionHelper::instance();
    // The presets may not be there yet on first use, so the flow gives them up to 15 seconds. The
    // outcome is not tested: if none arrive, the loop below prints nothing and the run goes on.
    demoWaitUntil([helper] { return !helper->presetInstructions().isEmpty(); }, 15000);
    for (const InstructionData &d : helper->presetInstructions()) {
        // Each step falls back to an empty value: with no text data the entry is an invalid
        // variant, its map is empty and the markup becomes an empty string, so an instruction
        // without markup is printed with its name alone.
        const QString markup = d.textData.value(0).toMap().value(QStringLiteral("item_content")).toString();
        QStringList parts;
        QString shown;
        for (const QJsonValue &value : KYexInstructionHelper::parseInstructionContent(markup)) {
            const QJsonObject part = value.toObject();
            const QString type = part.value(QStringLiteral("type")).toString();
            parts << type;
            // The instruction as its row reads: labels as they are, the
            // selection and each field or choice in angle quotes.
            if (type == QLatin1String("label")) {
                shown += part.value(QStringLiteral("text")).toString();
            } else if (type == QLatin1String("dynamic_selection")) {
                shown += QStringLiteral("\u2039the selected text\u203a");
            } else if (type == QLatin1String("text")) {
                const QString text = part.value(QStringLiteral("text")).toString();
                // A field without text of its own is shown by its placeholder, so the printed row
                // does not have an empty pair of quotes where the user would see a hint.
                shown += QStringLiteral("\u2039%1\u203a").arg(text.isEmpty() ? part.value(QStringLiteral("placeholder")).toString() : text);
            } else {
                // Every type not handled above ends here and is read as a choice. Items "short"
                // and "long" are printed as ‹short/long›; a part without an items array gives an
                // empty pair of quotes.
                QStringList options;
                for (const QJsonValue &item : part.value(QStringLiteral("items")).toArray())
                    options << item.toObject().value(QStringLiteral("item")).toString();
                shown += QStringLiteral("\u2039%1\u203a").arg(options.join(QLatin1Char('/')));
            }
        }
        DemoHost::print(QStringLiteral("instruction \"%1\": %2").arg(d.name, shown));
        if (DemoHost::logging())
            DemoHost::print(QStringLiteral("instructions: preset %1 \"%2\" %3 [%4]%5")
                                .arg(d.instructionId, d.name, markup, parts.join(QLatin1Char(',')),
                                     d.containSelectionContent ? QStringLiteral(" (uses the selection)") : QString()));
    }

    KTextContentWidget view;
    view.show();
    view.startStreaming();
    // The whole text goes in as one final piece, after startStreaming. The line break begins a
    // second paragraph, so the levels printed below cover one from the answer and one with the
    // marker.
    view.appendText(answer + QStringLiteral("\n####Indented: the key point."), true);
    bool typed = false;
    // Connected only after the text was handed over, so the flow counts on sigFinish coming later,
    // out of the event loop that the wait below runs. A signal sent from within appendText would
    // be missed and the wait would run its full 30 seconds.
    QObject::connect(&view, &KTextContentWidget::sigFinish, [&typed] { typed = true; });
    demoWaitUntil([&typed] { return typed; }, 30000);
    QStringList levels;
    for (int level : view.paragraphLevels())
        levels << QString::number(level);
    DemoHost::print(QStringLiteral("answer view: typed \"%1\" (paragraph levels %2)")
                        .arg(oneLine(view.toPlainText()), levels.join(QLatin1Char(','))));
    const QString viewPicture = QDir(folder).filePath(QStringLiteral("text2text-typed.png"));
    DemoHost::print(demoSavePicture(onWhite(&view), viewPicture) ? QStringLiteral("host: picture %1").arg(viewPicture)
                                                  : QStringLiteral("host: could not write %1").arg(viewPicture));

    // The configuration and the flag below are set before the strip is created, because the strip
    // gets no arguments: its texts and links have to be in place by the time it is built.
    kvivaror::control::setListData(
        63099, QJsonArray{QJsonObject{
                   {QStringLiteral("aiPrivacyConfig"),
                    QJsonArray{QJsonObject{{"key", "service"}, {"title", "Service terms"}, {"url", "https://example.invalid/terms"}},
                               QJsonObject{{"key", "privacy"}, {"title", "Privacy policy"}, {"url", "https://example.invalid/privacy"}}}},
                   {QStringLiteral("textConfig"),
                    QJsonObject{{"mainText", "Generated by AI; by using it you accept the "},
                                {"abandonBtnText", "Stop using AI"},
                                {"modalContent", "Your agreements will be revoked."}}}}});
    kvivaror::control::setProjectInited(128, true);
    KText2TextPrivacyWidget strip;
    strip.show();
    // The strip as the user reads it: its links by their titles; the
    // agreements' keys are the log's.
    QStringList links;
    for (const KxText2TextPrivacyButton *link : strip.findChildren<KxText2TextPrivacyButton *>())
        links << QLatin1Char('"') + link->title() + QLatin1Char('"');
    if (!strip.isBuilt())
        DemoHost::print(QStringLiteral("privacy strip: empty"));
    else
        DemoHost::print(links.isEmpty() ? QStringLiteral("privacy strip: shown, with no links")
                                        : QStringLiteral("privacy strip: shown, with the links %1").arg(links.join(QStringLiteral(" and "))));
    if (DemoHost::logging())
        DemoHost::print(QStringLiteral("privacy strip: agreements %1").arg(strip.agreementKeys().join(QLatin1Char(','))));
    const QString stripPicture = QDir(folder).filePath(QStringLiteral("text2text-privacy.png"));
    DemoHost::print(demoSavePicture(onWhite(&strip), stripPicture) ? QStringLiteral("host: picture %1").arg(stripPicture)
                                                    : QStringLiteral("host: could not write %1").arg(stripPicture));
    // Only the typing and the strip decide the result. Missing presets or a picture that could not
    // be written are printed but do not fail the flow.
    return typed && strip.isBuilt();
}

// The box opened for editing with a chip, its popup, a send from the box
// and the adjust menu of the result.
int runInstructionBox(DemoHost &host, const QString &folder)
{
    // Ends the box of the polish before a new one is opened, so that the answers below count from
    // 1 again. The box pointer held by runText2Text must not be used after this call, and for that
    // reason its cleanup asks the manager again.
    KxYexAigcBoxManager::instance()->destroy(host.document(), GenerateText);
    // Objects released with deleteLater would otherwise wait for an event loop. Delivering the
    // pending deletions here makes the old widgets go before the new box is created.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    installInputIcons();
    // Selects by shape id only. The current slide is still slide 2, as runText2Text set it, and
    // none of the steps in between changes it.
    KYexSelectionControl::selectShapes(host.presentation(), {3});
    DemoHost::print(QStringLiteral("user: opens the text box for \"快速润色\" to edit the instruction"));
    // Unlike openPolishFromSelectionBar, this passes no "send" entry. The box therefore stays open
    // for editing, and the request goes out only at entryGeneratingState below.
    KxYexAigcBoxManager::instance()->showYexAigcBox(
        {{QStringLiteral("AigcWidgetBoxType"), 3},
         {QStringLiteral("Title"), QString::fromUtf8("快速润色")},
         {QStringLiteral("TextData"), QVariantList{QVariantMap{{QStringLiteral("item_content"), QString::fromUtf8("润色这段文字")}}}},
         {QStringLiteral("function_code"), QStringLiteral("yex_generate_text_polishing")},
         {QStringLiteral("isPresetCmd"), true}});
    auto *box = qobject_cast<KText2TextController *>(KxYexAigcBoxManager::instance()->box(host.document(), 3));
    KText2TextAIGCBox *aigc = box ? box->aigcBox() : nullptr;
    // The null test comes first, so the polled condition never runs without a box. Waiting for the
    // animation to end matters as well: the picture and the click on the chip below need the box
    // at its final size and place.
    if (!aigc || !demoWaitUntil([&] { return aigc->isVisible() && !aigc->isAnimating(); }, 5000)) {
        DemoHost::print(QStringLiteral("host: the instruction box did not show"));
        return 1;
    }
    KYexTextObjectEdit *input = aigc->input()->objectEdit();
    KText2TextTextEdit *line = input->getEdit();
    DemoHost::print(QStringLiteral("box: chip \"%1\", text \"%2\", send %3")
                        .arg(aigc->contentData().value(QStringLiteral("scenariosText")).toString(),
                             aigc->contentData().value(QStringLiteral("plainText")).toString(),
                             buttonState(input->sendButton())));
    DemoHost::print(QStringLiteral("user: types \" for the school newsletter\" after the instruction"));
    // textCursor returns a copy, so moving it has no effect on the line until it is set back.
    // Without that, the text would go in wherever the cursor happens to stand instead of after the
    // instruction.
    QTextCursor end = line->textCursor();
    end.movePosition(QTextCursor::End);
    line->setTextCursor(end);
    line->insertPlainText(QStringLiteral(" for the school newsletter"));
    // The text is read back through the box's content data and not from the line, so the printout
    // also shows that the typed words reached the data and how the buttons responded.
    DemoHost::print(QStringLiteral("box: text \"%1\", send %2, clear button %3")
                        .arg(aigc->contentData().value(QStringLiteral("plainText")).toString(), buttonState(input->sendButton()),
                             input->clearButton()->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden")));
    const QString boxPicture = QDir(folder).filePath(QStringLiteral("text2text-box.png"));
    DemoHost::print(demoSavePicture(onWhite(aigc), boxPicture) ? QStringLiteral("host: picture %1").arg(boxPicture)
                                                   : QStringLiteral("host: could not write %1").arg(boxPicture));
    DemoHost::print(QStringLiteral("user: clicks the chip"));
    clickChip(line);
    DemoHost::print(QStringLiteral("box: popup %1").arg(aigc->popup() && aigc->popup()->isVisible() ? QStringLiteral("open")
                                                                                                  : QStringLiteral("closed")));
    // The model can be absent, and so can single elements; both are passed over. Entries without a
    // text are printed as "-" so that the list keeps its order and length.
    if (KxYexAIGCGalleryModel *model = aigc->galleryModel()) {
        for (int i = 0; i < model->count(); ++i)
            if (KGalleryModelAbstractItem *item = model->element(i))
                DemoHost::print(QStringLiteral("popup: %1").arg(item->text().isEmpty() ? QStringLiteral("-") : item->text()));
    }
    DemoHost::print(QStringLiteral("user: sends from the box"));
    aigc->entryGeneratingState();
    if (!waitForAnswer(box, 1))
        return 1;
    const QString dialogPicture = QDir(folder).filePath(QStringLiteral("text2text-dialog.png"));
    DemoHost::print(demoSavePicture(onWhite(box->generatingDlg()), dialogPicture) ? QStringLiteral("host: picture %1").arg(dialogPicture)
                                                                     : QStringLiteral("host: could not write %1").arg(dialogPicture));
    // The menu is updated before its entries are read. It has two levels: a KListCommand is a
    // submenu whose entries are printed as "parent > child", and anything else is a plain entry or
    // a separator.
    KxYexText2TextAdjustListCommand *adjust = box->generatingDlg()->adjustListCommand();
    adjust->update();
    KCommand *chosen = nullptr;
    for (KCommand *entry : adjust->subCommands()) {
        if (auto *sub = qobject_cast<KListCommand *>(entry)) {
            for (KCommand *inner : sub->subCommands()) {
                DemoHost::print(QStringLiteral("adjust menu: %1 > %2").arg(sub->text(), inner->text()));
                // Takes the first adjust command inside a submenu and keeps it while the rest are
                // still printed. Top-level entries are not candidates, so a menu without submenus
                // ends the run as empty.
                if (!chosen && qobject_cast<KxYexText2TextAdjustMenuTriggerCommand *>(inner))
                    chosen = inner;
            }
        } else {
            DemoHost::print(QStringLiteral("adjust menu: %1").arg(qobject_cast<KSeparatorCommand *>(entry) ? QStringLiteral("-") : entry->text()));
        }
    }
    if (!chosen) {
        DemoHost::print(QStringLiteral("host: the adjust menu is empty"));
        return 1;
    }
    DemoHost::print(QStringLiteral("user: chooses \"%1\"").arg(chosen->text()));
    // The adjusted text joins the history of the same box, which is why the wait below asks for
    // answer 2 and not for answer 1.
    chosen->trigger();
    return waitForAnswer(box, 2) ? 0 : 1;
}

// Polishing picked on the selection bar: the text box opens and sends at once.
KText2TextController *openPolishFromSelectionBar(DemoHost &host)
{
    // The polish works on the current selection, so both callers select the shape before they call
    // this. The "send" entry is what makes the request go out without further input.
    KxYexAigcBoxManager::instance()->showYexAigcBox({{QStringLiteral("AigcWidgetBoxType"), 3},
                                                     {QStringLiteral("commandId"), QStringLiteral("Yex_aigc_Polish")},
                                                     {QStringLiteral("isFromAiSelect"), true},
                                                     {QStringLiteral("function_code"), QStringLiteral("yex_generate_text_polishing")},
                                                     {QStringLiteral("Title"), QString::fromUtf8("快速润色")},
                                                     {QStringLiteral("selectcontentposition"), QStringLiteral("float_bar")},
                                                     {QStringLiteral("send"), true}});
    // Gives null when the manager has no such box or when the box is of another class; both
    // callers test for it.
    return qobject_cast<KText2TextController *>(KxYexAigcBoxManager::instance()->box(host.document(), 3));
}

// The text of a shape of a slide (its paragraphs on one line).
QString bodyOf(DemoHost &host, int slide, int shape)
{
    // Slides are counted from 1 but shapes are found by id: bodyOf(host, 2, 3) reads array entry 1
    // and looks there for the shape with id 3. A slide number outside the deck gives an empty
    // object and so an empty string, which looks the same as a shape without text.
    const QJsonArray slides = demoSnapshot(host.presentation()).value(QStringLiteral("slides")).toArray();
    for (const QJsonValue &s : slides.at(slide - 1).toObject().value(QStringLiteral("shapes")).toArray())
        if (s.toObject().value(QStringLiteral("id")).toInt() == shape)
            return demoShapeText(s.toObject()).replace(QLatin1Char('\r'), QStringLiteral(" / "));
    return QString();
}

// What the result panel shows under the answer.
void printPanel(KText2TextContentWidget *content)
{
    DemoHost::print(QStringLiteral("panel: text \"%1\"").arg(oneLine(content->textView()->toPlainText())));
    DemoHost::print(QStringLiteral("panel: word count \"%1\"").arg(content->wordCountLabel()->text()));
    QStringList menu;
    for (const MenuListInfo &entry : content->splitButton()->menuList())
        menu << entry.text;
    DemoHost::print(QStringLiteral("panel: split button \"%1\"%2")
                        .arg(content->splitButton()->command()->text(),
                             menu.isEmpty() ? QString() : QStringLiteral(", menu: %1").arg(menu.join(QStringLiteral(", ")))));
    // isHidden tells whether the navigation itself was hidden, whereas isVisible would also be
    // false when its window is not on screen. That matters for the panel runResultPanel builds on
    // its own, which it never calls show() on.
    DemoHost::print(QStringLiteral("panel: history %1%2")
                        .arg(content->historyNavigation()->isHidden() ? QStringLiteral("hidden") : content->historyLabel()->text(),
                             content->previousButton()->isEnabled() ? QStringLiteral(" (previous enabled)") : QString()));
}

// The result panel of a polish from the selection bar: what it shows, the
// history, replace of slide 2's body by its split button (one undo step,
// undone and redone), then an answer that fills slide 3's emptied title.
int runResultPanel(DemoHost &host, const QString &folder)
{
    if (KxYexAigcBoxManager::instance()->box(host.document(), 3))
        KxYexAigcBoxManager::instance()->destroy(host.document(), GenerateText);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Skips the requests recorded so far, as the earlier steps have reported them. The log itself
    // is kept, so the numbering goes on: after six recorded requests the next one is printed as
    // request 7.
    s_requestsShown = kdatacollection::control::eventsNamed(QStringLiteral("ai_createrequest")).size();
    // Taken before this function changes anything. It is the reference both for the undone body
    // and for counting the changed slides at the end.
    const QJsonObject before = demoSnapshot(host.presentation());
    KYexHostControl::setCurrentSlide(host.presentation(), 2);
    KYexSelectionControl::selectShapes(host.presentation(), {3});
    DemoHost::print(QStringLiteral("user: polishes the body of slide 2 again"));
    KText2TextController *box = openPolishFromSelectionBar(host);
    if (!box || !waitForAnswer(box, 1))
        return 1;
    printPanel(box->contentWidget());
    DemoHost::print(QStringLiteral("user: adjusts the answer with \"expand\""));
    box->onAdjustContent({{QStringLiteral("function_code"), QStringLiteral("yex_generate_text_expand_content_prompt")}});
    if (!waitForAnswer(box, 2))
        return 1;
    KText2TextContentWidget *content = box->contentWidget();
    printPanel(content);
    DemoHost::print(QStringLiteral("user: goes back to the first result"));
    content->previousButton()->click();
    printPanel(content);
    DemoHost::print(QStringLiteral("user: goes forward again"));
    content->nextButton()->click();
    DemoHost::print(QStringLiteral("panel: history %1").arg(content->historyLabel()->text()));
    // Read after going forward again, so this is the second, expanded answer. It is the text that
    // the split button is expected to write to the slide.
    const QString answer = content->textView()->toPlainText();
    const QString picture = QDir(folder).filePath(QStringLiteral("text2text-panel.png"));
    DemoHost::print(demoSavePicture(onWhite(box->generatingDlg()), picture) ? QStringLiteral("host: picture %1").arg(picture)
                                                               : QStringLiteral("host: could not write %1").arg(picture));

    DemoHost::print(QStringLiteral("user: clicks \"%1\"").arg(content->splitButton()->command()->text()));
    // The stack may already hold entries from earlier work, so the check compares sizes before and
    // after the click instead of expecting a fixed size.
    const int steps = KYexHostControl::undoStack(host.presentation()).size();
    content->splitButton()->command()->trigger();
    const QString replaced = bodyOf(host, 2, 3);
    const QStringList undo = KYexHostControl::undoStack(host.presentation());
    DemoHost::print(QStringLiteral("slide 2 body: \"%1\"").arg(replaced));
    DemoHost::print(QStringLiteral("host: %1 undo step \"%2\"").arg(undo.size() - steps).arg(undo.value(undo.size() - 1)));
    host.presentation()->undo(1);
    const QString undone = bodyOf(host, 2, 3);
    DemoHost::print(QStringLiteral("user: undoes: slide 2 body \"%1\"").arg(undone));
    host.presentation()->redo(1);
    const QString redone = bodyOf(host, 2, 3);
    DemoHost::print(QStringLiteral("user: redoes: slide 2 body \"%1\"").arg(redone));
    // Four things must hold: the stack grew by exactly one entry, redo brings back the replaced
    // text, that text is the answer, and undo restores the body from the first snapshot. The
    // snapshot's body is taken by position, second shape of the second slide, while bodyOf goes by
    // id 3, so both have to name the same shape of the demo deck.
    const bool oneStep = undo.size() == steps + 1 && redone == replaced && replaced == oneLine(answer)
                         && undone == demoShapeText(before.value(QStringLiteral("slides")).toArray().at(1).toObject()
                                                        .value(QStringLiteral("shapes")).toArray().at(1).toObject())
                                          .replace(QLatin1Char('\r'), QStringLiteral(" / "));
    DemoHost::print(oneStep ? QStringLiteral("host: replace was one undo step") : QStringLiteral("host: replace was not one step"));
    // Widgets released by the replace are deleted here. Neither box nor content is used from this
    // point on; the end of the function asks the manager for the box again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Slide 3 with its title deleted by the user and nothing selected.
    KYexHostControl::setCurrentSlide(host.presentation(), 3);
    KComPtr<IKSlide> slide;
    KComPtr<IKShape> title;
    getSlideAt(host.presentation(), 3, slide.put());
    // The shape is looked up only if the slide was found. If either is missing, the title keeps
    // its text, which the line printed below makes visible.
    if (slide && SUCCEEDED(findShapeById(slide.get(), 2, title.put())) && title)
        setShapeText(title.get(), QString());
    KYexSelectionControl::clearSelection(host.presentation());
    DemoHost::print(QStringLiteral("user: deletes the title of slide 3 (now \"%1\") and asks for a title").arg(bodyOf(host, 3, 2)));
    // A panel without a box or controller: no request is sent for it, and its answer is fed in by
    // hand below. That tests the filling of the placeholder apart from the service.
    KText2TextContentWidget panel(nullptr, {{QStringLiteral("addTextFramePolicy"), 0}});
    panel.startGeneration({{QStringLiteral("scenariosText"), QString::fromUtf8("主题生成")},
                           {QStringLiteral("plainText"), QStringLiteral("A title for where to see owls")}});
    bool finished = false;
    // Connected before the text is appended, so the end of the typing is caught however early it
    // comes.
    QObject::connect(panel.textView(), &KTextContentWidget::sigFinish, [&finished] { finished = true; });
    panel.textView()->appendText(QStringLiteral("Where owls live"), true);
    if (!demoWaitUntil([&finished] { return finished; }, 15000))
        return 1;
    printPanel(&panel);
    DemoHost::print(QStringLiteral("user: clicks \"%1\"").arg(panel.splitButton()->command()->text()));
    panel.splitButton()->command()->trigger();
    const QString filled = bodyOf(host, 3, 2);
    DemoHost::print(QStringLiteral("slide 3 title: \"%1\" (undo step \"%2\")")
                        .arg(filled, KYexHostControl::undoStack(host.presentation()).value(
                                         KYexHostControl::undoStack(host.presentation()).size() - 1)));
    const QJsonObject after = demoSnapshot(host.presentation());
    printDemoSlides(QStringLiteral("after the panel"), after);
    const int pictures = writeChangedSlides(host.presentation(), before, after, folder, QStringLiteral("text2text"));
    DemoHost::print(QStringLiteral("host: %1 changed slides drawn").arg(pictures));
    if (KxYexAigcBoxManager::instance()->box(host.document(), 3))
        KxYexAigcBoxManager::instance()->destroy(host.document(), GenerateText);
    // Success needs exactly two changed slides: slide 2, whose replaced body was redone after the
    // undo, and slide 3 with its new title. A change that spilled onto another slide would make
    // three and fail the run.
    return oneStep && filled == QStringLiteral("Where owls live") && pictures == 2 ? 0 : 1;
}

int runText2Text(DemoHost &host, const QStringList &args)
{
    const QString folder = demoOutputFolder(QStringLiteral("text2text"));
    // Both service keys must point to the demo's own service before the first box opens, because
    // opening the polish sends at once.
    for (const char *key : {"aiapichatserver", "aiapichatserverv5"})
        kdomainmgr::control::setDomainUrl(QLatin1String(key), host.serviceUrl());
    kyextest::useEmulatorCredentials();
    kentryplugin::control::install();
    // The log and the counter are reset together; clearing only the log would leave the counter
    // beyond its end.
    kdatacollection::control::clear();
    s_requestsShown = 0;
    // The skin's colours and icons are there from the start: without them the
    // result dialog's panels draw in no colour (black).
    installInputIcons();
    // The host's interface font (12 px), in the family the slides use.
    const QFont appFont = QApplication::font();
    QFont uiFont(QStringLiteral("DejaVu Sans"));
    uiFont.setPixelSize(12);
    QApplication::setFont(uiFont);

    KxMainWindow window;
    showDemoMainWindow(window, host);
    const QJsonObject before = demoSnapshot(host.presentation());
    // The snapshot to which the deck is compared after the dialog steps. The comparison covers
    // everything in the snapshot, not just the body of slide 2.
    printDemoSlides(QStringLiteral("before"), before);

    KYexHostControl::setCurrentSlide(host.presentation(), 2);
    KYexSelectionControl::selectShapes(host.presentation(), {3});
    DemoHost::print(QStringLiteral("user: selects the body of slide 2 (%1)")
                        .arg(KYexSelectionControl::selectionText(host.presentation())));
    DemoHost::print(QStringLiteral("user: picks \"polish\" on the selection bar"));
    KText2TextController *box = openPolishFromSelectionBar(host);
    // Stays at failure until the whole chain of answers has been received, so a box that did not
    // open or any wait that ran out needs no handling of its own.
    int result = 1;
    if (box) {
        // The recorder has kept every call made to the entry plugin since it was installed; only
        // those whose name begins with "check" are access checks. Their parameters are the second
        // argument, and a call without one gives an empty map.
        for (const auto &call : kentryplugin::control::recorder().calls()) {
            if (!call.name.startsWith(QLatin1String("check")))
                continue;
            const QVariantMap params = call.args.value(1).toMap();
            DemoHost::print(DemoHost::logging()
                                ? QStringLiteral("host: access check \"%1\" (intention %2, open position %3) answers allowed")
                                      .arg(call.name, params.value(QStringLiteral("intention_code")).toString(),
                                           params.value(QStringLiteral("open_position")).toString())
                                : QStringLiteral("host: the AI text assistant may be used here"));
        }
    }
    if (box && waitForAnswer(box, 1)) {
        const QString picture = QDir(folder).filePath(QStringLiteral("text2text-result.png"));
        DemoHost::print(demoSavePicture(onWhite(box->generatingDlg()), picture) ? QStringLiteral("host: picture %1").arg(picture)
                                                                   : QStringLiteral("host: could not write %1").arg(picture));
        DemoHost::print(QStringLiteral("user: adjusts the answer with \"expand\""));
        box->onAdjustContent({{QStringLiteral("function_code"), QStringLiteral("yex_generate_text_expand_content_prompt")}});
        // From here each step runs only if the one before delivered its answer, because it builds
        // on the history: adjusting gives answer 2, the question answer 3 and regenerating answer
        // 4.
        bool ok = waitForAnswer(box, 2);
        if (ok) {
            DemoHost::print(QStringLiteral("user: asks \"Which point matters most?\""));
            // Filling the input only makes the question visible there; the request takes its text
            // from the argument of the call below, so the two strings have to be kept the same.
            box->contentWidget()->followUpInput()->editor()->getEdit()->setPlainText(QStringLiteral("Which point matters most?"));
            box->onContinueGenerate(QStringLiteral("Which point matters most?"));
            ok = waitForAnswer(box, 3);
        }
        if (ok) {
            DemoHost::print(QStringLiteral("user: regenerates the answer"));
            box->onRegenerate();
            ok = waitForAnswer(box, 4);
        }
        if (ok) {
            DemoHost::print(QStringLiteral("user: likes the answer"));
            box->onComment(true);
            DemoHost::print(DemoHost::logging() ? QStringLiteral("service: rating of bubble %1 sent").arg(box->bubbleId())
                                                : QStringLiteral("service: the rating is sent"));
            DemoHost::print(QStringLiteral("history:"));
            const auto records = box->replyHistory();
            // An answer is named by its title if it has one. Otherwise the log shows the function
            // code, and without logging an answer with a question is a follow-up and the others
            // are "rewritten". A source index of 0 means the selection, while 2 is printed as
            // "answer 2".
            for (auto it = records.begin(); it != records.end(); ++it)
                DemoHost::print(QStringLiteral("  answer %1: \"%2\" from %3 (%4)%5")
                                    .arg(it.key())
                                    .arg(!it->title.isEmpty() ? it->title
                                         : DemoHost::logging() ? it->functionCode
                                         : it->question.isEmpty() ? QStringLiteral("rewritten")
                                                                  : QStringLiteral("a follow-up question"))
                                    .arg(it->sourceIndex == 0 ? QStringLiteral("the selection")
                                                              : QStringLiteral("answer %1").arg(it->sourceIndex))
                                    .arg(it->sourceText.isEmpty() ? QStringLiteral("the whole box")
                                                                  : oneLine(it->sourceText.left(40)),
                                         it->question.isEmpty() ? QString() : QStringLiteral(", question \"%1\"").arg(it->question)));
            box->onShowHistory();
            // The call may arrive with a delay, so it gets up to 5 seconds. The count is printed
            // either way: a call that never came shows as 0 but does not change the result.
            demoWaitUntil([] { return kentryplugin::control::recorder().count(QStringLiteral("triggerNavimo")) > 0; }, 5000);
            DemoHost::print(QStringLiteral("host: the assistant panel opens on its history (%1 call)")
                                .arg(kentryplugin::control::recorder().count(QStringLiteral("triggerNavimo"))));
            const QJsonObject after = demoSnapshot(host.presentation());
            printDemoSlides(QStringLiteral("after"), after);
            DemoHost::print(after == before ? QStringLiteral("host: the deck is as it was")
                                            : QStringLiteral("host: the deck changed"));
            result = after == before ? 0 : 1;
            // Can only turn success into failure, never the reverse. It reads the last answer from
            // the box, so it has to run before runInstructionBox destroys that box.
            if (!showResultWidgets(folder, box->contentWidget()->textView()->toPlainText()))
                result = 1;
        }
    }
    if (result == 0)
        result = runInstructionBox(host, folder);
    // Runs last because it is the part that edits the deck. The comparison with the first snapshot
    // has been made by then, and a failure in an earlier part skips this one.
    if (result == 0)
        result = runResultPanel(host, folder);
    if (result)
        DemoHost::print(QStringLiteral("host: the text box did not finish"));
    // Reached after success and failure alike, since the parts above return a code instead of
    // leaving this function. A box left by a part that stopped early is removed here.
    if (KxYexAigcBoxManager::instance()->box(host.document(), 3))
        KxYexAigcBoxManager::instance()->destroy(host.document(), GenerateText);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window is a local object and is destroyed on return, so the application must not keep it
    // as its current main window.
    kxApp->setCurrentMainWindow(nullptr);
    // Set without a class name, the font also overrides the one installed for KLiteLabel, so both
    // font changes end with this flow.
    QApplication::setFont(appFont);
    return result;
}

// A static object, so its constructor runs before main. It is the only place that names
// runText2Text, which makes this entry the sole way into the flow.
const DemoFlowRegistrar s_text2text{{QStringLiteral("text2text"), QString(),
                                     QStringLiteral("slide 2's body polished from the selection bar: streamed, adjusted, "
                                                    "asked about, regenerated, rated, with its history"),
                                     runText2Text}};
} // namespace
