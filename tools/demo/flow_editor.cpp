// "editor": the instruction editor of the text-to-text box. It loads a
// template (a label, a free-text field, a single and a multiple choice and a
// dynamic label), Tabs to the field and types, then chooses in each choice's
// drop-down menu; after each step it prints the plain text and the JSON
// array, and it writes pictures of the editor before and after.
#include "demoflows.h"
#include "demohost.h"
#include "demoslides.h"

#include "editor/choice/kchoicemenu.h"
#include "editor/choice/kchoiceobject.h"
#include "editor/ktextobjectedit.h"

#include "mralite/klitemenucontrol.h"
#include "yexcore/kyexselectioncontrol.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace {
const char *kTemplate = R"([
  {"type":"label","text":"Write a "},
  {"type":"text","placeholder":"topic"},
  {"type":"label","text":" summary in "},
  {"type":"select","selectedText":"","items":[{"item":"English"},{"item":"French"},{"item":"German"}],"placeholder":"language"},
  {"type":"label","text":" for "},
  {"type":"select_checkbox","selectedText":"","items":[{"item":"students"},{"item":"teachers"},{"item":"parents"}],"placeholder":"readers"},
  {"type":"label","text":" about "},
  {"type":"dynamic_selection","text":"the selected slide"}
])";

void show(const KTextObjectEdit &edit, const QString &step)
{
    DemoHost::print(QStringLiteral("editor: %1").arg(step));
    DemoHost::print(QStringLiteral("  plain text: %1").arg(edit.toPlainText()));
    // The fields as the instruction keeps them; the stored form itself with --log.
    QStringList fields;
    for (const QJsonValue &v : edit.toJsonArray()) {
        const QJsonObject element = v.toObject();
        const QString type = element.value(QStringLiteral("type")).toString();
        if (type == QLatin1String("text"))
            fields << QStringLiteral("%1 = \"%2\"").arg(element.value(QStringLiteral("placeholder")).toString(),
                                                         element.value(QStringLiteral("text")).toString());
        else if (type.startsWith(QLatin1String("select")))
            fields << QStringLiteral("%1 = \"%2\"").arg(element.value(QStringLiteral("placeholder")).toString(),
                                                         element.value(QStringLiteral("selectedText")).toString());
    }
    DemoHost::print(QStringLiteral("  fields: %1").arg(fields.join(QStringLiteral(", "))));
    if (DemoHost::logging())
        DemoHost::print(QStringLiteral("  json: %1")
                            .arg(QString::fromUtf8(QJsonDocument(edit.toJsonArray()).toJson(QJsonDocument::Compact))));
}

void key(QWidget *target, int k, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
}

// Opens the choice's own menu (Down key on the object) and clicks the rows.
void chooseInMenu(KTextObjectEdit &edit, KChoiceObject *choice, const QVector<int> &rows)
{
    edit.moveCursorToObject(choice);
    QEventLoop loop;
    klitemenu::setShowScript([rows, &loop](KLiteMenu *menu) {
        auto *choices = qobject_cast<KChoiceMenu *>(menu);
        if (!choices)
            return;
        // The menu is done when it hides (a click on a single choice closes
        // it) or goes away.
        QObject::connect(choices, &QObject::destroyed, &loop, &QEventLoop::quit);
        QObject::connect(choices, &QMenu::aboutToHide, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        QPointer<KChoiceMenu> guard(choices);
        for (int row : rows) {
            if (!guard)
                return;
            KScrollableMenu *list = choices->list();
            DemoHost::print(QStringLiteral("  menu: click \"%1\"").arg(list->row(row)->shownText()));
            const QPoint at = list->rowRect(row).center();
            QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(list->viewport(), &press);
            QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(list->viewport(), &release);
        }
        if (guard && guard->isVisible())
            guard->close();
    });
    // The Down key on the object opens its menu; the script above clicks
    // the rows once it shows, and the menu goes when it closes.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(10000);
    DemoHost::print(QStringLiteral("  (Down key: waiting for the choice's menu to open and close)"));
    key(&edit, Qt::Key_Down);
    loop.exec();
    if (!deadline.isActive())
        DemoHost::print(QStringLiteral("  the menu did not close within 10 s"));
    klitemenu::setShowScript(nullptr);
}

int runEditor(DemoHost &host, const QStringList &args)
{
    const QString folder = demoOutputFolder(QStringLiteral("editor"));
    if (folder.isEmpty()) {
        return 1;
    }
    KTextObjectEdit edit;
    edit.resize(420, 160);
    edit.show();
    // The template's dynamic label stands for the selected slide of the open
    // deck: the user selects slide 2, and the label reads its title.
    KYexSelectionControl::selectSlides(host.presentation(), {2});
    const QJsonObject slide = demoSnapshot(host.presentation()).value(QStringLiteral("slides")).toArray().at(1).toObject();
    const QString selected = QStringLiteral("Slide 2: %1").arg(demoSlideTitle(slide));
    DemoHost::print(QStringLiteral("user: selects slide 2 (\"%1\")").arg(demoSlideTitle(slide)));
    edit.insertJsonObjects(QJsonDocument::fromJson(kTemplate).array(), [selected] { return selected; });
    edit.document()->clearUndoRedoStacks();
    show(edit, QStringLiteral("template loaded"));
    const QString before = QDir(folder).filePath(QStringLiteral("editor-before.png"));
    demoSavePicture(edit.grab().toImage(), before);

    QTextCursor start = edit.textCursor();
    start.setPosition(0);
    edit.setTextCursor(start);
    key(&edit, Qt::Key_Tab);
    for (QChar c : QStringLiteral("climate"))
        key(&edit, 0, QString(c));
    show(edit, QStringLiteral("Tab to the field, typed \"climate\""));

    auto *single = qobject_cast<KChoiceObject *>(edit.textObjectAt(1));
    auto *multiple = qobject_cast<KChoiceObject *>(edit.textObjectAt(2));
    if (!single || !multiple) {
        DemoHost::print(QStringLiteral("editor: the template lacks its choices"));
        return 1;
    }
    chooseInMenu(edit, single, {1});
    show(edit, QStringLiteral("chose in the single choice's menu"));
    chooseInMenu(edit, multiple, {0, 2});
    show(edit, QStringLiteral("chose in the multiple choice's menu"));

    const QString after = QDir(folder).filePath(QStringLiteral("editor-after.png"));
    demoSavePicture(edit.grab().toImage(), after);
    DemoHost::print(QStringLiteral("host: pictures of the editor in %1 (editor-before.png, editor-after.png)").arg(folder));
    return 0;
}

const DemoFlowRegistrar s_editor{{QStringLiteral("editor"), QString(),
                                  QStringLiteral("fill in an instruction template: a field and two choice menus"),
                                  runEditor}};
} // namespace
