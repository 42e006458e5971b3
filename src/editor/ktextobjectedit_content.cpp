// The instruction editor's exchange formats: the JSON array it loads and
// writes, its plain text, the clipboard, the context menu and the skin refresh.
#include "editor/ktextobjectedit.h"

#include "editor/choice/kchoiceobject.h"
#include "editor/ktextobjectedit_p.h"
#include "editor/objects/klabelobject.h"
#include "editor/objects/klineeditobject.h"

#include <QtWidgets/private/qwidgettextcontrol_p.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QJsonObject>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>

namespace {
QString stringMember(const QJsonObject &json, const QString &key, bool dropLineFeeds)
{
    const QJsonValue value = json.value(key);
    if (!value.isString())
        return QString();
    QString text = value.toString();
    if (dropLineFeeds)
        text.remove(QLatin1Char('\n'));
    return text;
}

template <typename Choice>
KTextObject *readChoice(const QJsonObject &json)
{
    const QJsonValue selected = json.value(QStringLiteral("selectedText"));
    if (!selected.isString())
        return nullptr;
    const QString placeholder = stringMember(json, QStringLiteral("placeholder"), true);
    const QJsonValue itemsValue = json.value(QStringLiteral("items"));
    if (!itemsValue.isArray() || itemsValue.toArray().isEmpty())
        return nullptr;
    QVector<KChoiceItem> items;
    for (const QJsonValue &entry : itemsValue.toArray()) {
        if (!entry.isObject())
            continue;
        const QString text = stringMember(entry.toObject(), QStringLiteral("item"), true);
        if (!text.isEmpty())
            items.append(KChoiceItem{text, 0});
    }
    if (items.isEmpty())
        return nullptr;
    auto *choice = new Choice(items, selected.toString());
    if (!placeholder.isEmpty())
        choice->setPlaceholder(placeholder);
    return choice;
}
} // namespace

void KTextObjectEdit::insertJsonObjects(const QJsonArray &array, std::function<QString()> textProvider)
{
    if (array.isEmpty())
        return;
    KFlagScope batch(d->batchInsert, true);
    QTextCursor block = textCursor();
    block.beginEditBlock();
    for (const QJsonValue &value : array) {
        if (!value.isObject())
            continue;
        const QJsonObject json = value.toObject();
        const QJsonValue extraValue = json.value(QStringLiteral("extra"));
        const QJsonObject extra = extraValue.isObject() ? extraValue.toObject() : QJsonObject();
        const QString type = stringMember(json, QStringLiteral("type"), true);
        KTextObject *object = nullptr;
        if (type == QLatin1String("label")) {
            QTextCursor end = textCursor();
            end.movePosition(QTextCursor::End);
            end.insertText(stringMember(json, QStringLiteral("text"), false), textCursor().charFormat());
            d->setEditorCursor(end);
            continue;
        } else if (type == QLatin1String("text")) {
            auto *edit = new KLineEditObject(stringMember(json, QStringLiteral("placeholder"), true));
            edit->setText(stringMember(json, QStringLiteral("text"), true));
            object = edit;
        } else if (type == QLatin1String("select")) {
            object = readChoice<KEditableSingleChoiceObject>(json);
        } else if (type == QLatin1String("select_checkbox")) {
            object = readChoice<KEditableMultipleChoiceObject>(json);
        } else if (type == QLatin1String("dynamic_selection")) {
            const QString text = stringMember(json, QStringLiteral("text"), true);
            if (!text.isEmpty()) {
                auto *label = new KLabelObject(text);
                label->setTextProvider(textProvider);
                object = label;
            }
        }
        if (!object)
            continue;
        object->setExtra(extra);
        if (!insertObject(object, -1))
            delete object;
    }
    block.endEditBlock();
    d->setEditorCursor(textCursor());
}

QJsonArray KTextObjectEdit::toJsonArray() const
{
    QJsonArray array;
    const QTextDocument *doc = document();
    const int count = doc->characterCount();
    int pos = 0;
    while (pos < count) {
        if (KTextObject *object = d->objectAt(pos)) {
            QJsonObject json;
            if (object->toJson(json))
                array.append(json);
            pos += KTextObjectEditPrivate::objectLength(object);
            continue;
        }
        QString run;
        for (; pos < count && !d->objectAt(pos); ++pos) {
            const QChar c = doc->characterAt(pos);
            if (pos == 0 && c == QChar::ObjectReplacementCharacter)
                continue;
            if (pos == count - 1 && c == QChar::ParagraphSeparator)
                continue;
            run.append(c);
        }
        if (!run.isEmpty())
            array.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("label")}, {QStringLiteral("text"), run}});
    }
    return array;
}

QString KTextObjectEdit::plainTextOf(const QString &raw, int start) const
{
    QString out;
    out.reserve(raw.size());
    for (int i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        const int pos = start + i;
        switch (c.unicode()) {
        case 0xFDD0:
        case 0xFDD1:
        case 0x2028:
        case 0x2029:
            out.append(QLatin1Char('\n'));
            continue;
        case 0x00A0:
            out.append(QLatin1Char(' '));
            continue;
        case 0xFFFC:
            break;
        default:
            out.append(c);
            continue;
        }
        KTextObject *object = d->objectAt(pos);
        if (!object) {
            out.append(c);
            continue;
        }
        const int length = KTextObjectEditPrivate::objectLength(object);
        if (auto *label = qobject_cast<KLabelObject *>(object)) {
            if (pos == object->position() && length <= raw.size() - i) {
                out.append(label->providedText());
                i += length - 1;
                continue;
            }
        }
        const int end = KTextObjectEditPrivate::objectEnd(object) - 1;
        const bool icon = object->hasIcon() && pos == end - 1;
        if (pos == object->position() || pos == end || icon)
            continue;
        out.append(c);
    }
    return out;
}

QString KTextObjectEdit::toPlainText() const
{
    return plainTextOf(document()->toRawText(), 0);
}

void KTextObjectEdit::copy()
{
    const QTextCursor cursor = textCursor();
    const QString text = cursor.hasSelection() ? plainTextOf(document()->toRawText().mid(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()), cursor.selectionStart())
                                               : QString();
    auto *data = new QMimeData;
    data->setText(text);
    QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

void KTextObjectEdit::cut()
{
    if (!textCursor().hasSelection())
        return;
    copy();
    insertText(QString());
}

void KTextObjectEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = textControl()->createStandardContextMenu(QPointF(event->pos()) - contentOffset(), viewport());
    if (!menu)
        return;
    for (QAction *action : menu->actions()) {
        const QString name = action->objectName();
        if (name == QLatin1String("edit-delete")) {
            action->disconnect(SIGNAL(triggered(bool)));
            connect(action, &QAction::triggered, this, [this] {
                if (!isReadOnly())
                    insertText(QString());
            });
        } else if (name == QLatin1String("select-all")) {
            action->disconnect(SIGNAL(triggered(bool)));
            connect(action, &QAction::triggered, this, [this] {
                if (!d->selectAllInObject(textCursor()))
                    selectAll();
            });
        } else if (name == QLatin1String("edit-copy")) {
            action->disconnect(SIGNAL(triggered(bool)));
            connect(action, &QAction::triggered, this, [this] { copy(); });
        } else if (name == QLatin1String("edit-cut")) {
            action->disconnect(SIGNAL(triggered(bool)));
            connect(action, &QAction::triggered, this, [this] { cut(); });
        } else if (name == QLatin1String("edit-undo")) {
            // The editor's own undo and redo keep the objects' cursor rules.
            action->disconnect(SIGNAL(triggered(bool)));
            connect(action, &QAction::triggered, this, [this] { undo(); });
        } else if (name == QLatin1String("edit-redo")) {
            action->disconnect(SIGNAL(triggered(bool)));
            connect(action, &QAction::triggered, this, [this] { redo(); });
        }
    }
    menu->setWindowFlag(Qt::NoDropShadowWindowHint);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void KTextObjectEdit::onSkinChanged()
{
    d->reloadPlaceholderFormat();
    QTextCursor cursor(document());
    bool changed = false;
    auto begin = [&] {
        if (!changed)
            cursor.beginEditBlock();
        changed = true;
    };
    for (KTextObject *object : d->objects) {
        const int cs = KTextObjectEditPrivate::contentStart(object);
        const int n = object->displayText().size();
        if (object->hasIcon()) {
            begin();
            cursor.setPosition(cs + n);
            cursor.setPosition(cs + n + 1, QTextCursor::KeepAnchor);
            cursor.setCharFormat(object->iconFormat());
        }
        if (object->isEmpty() && n > 0) {
            begin();
            cursor.setPosition(cs);
            cursor.setPosition(cs + n, QTextCursor::KeepAnchor);
            cursor.setCharFormat(d->placeholderFormat);
        } else if (n > 0) {
            // Filled objects take the new text colour as well.
            begin();
            cursor.setPosition(cs);
            cursor.setPosition(cs + n, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(d->textFormatOf(object, QTextCharFormat()));
        }
    }
    if (!changed)
        return;
    {
        KFlagScope batch(d->batchInsert, true);
        cursor.endEditBlock();
    }
    document()->clearUndoRedoStacks();
}
