#pragma once
// The plain-text editor on which the instruction editor is built: Qt's
// plain-text editor whose document uses the spaced, object-aware layout, with
// the line spacing as a property, the editing operations as virtual functions
// (so that a derived editor takes them over for callers holding this class),
// and one input-method query answered by the widget itself.
#include <QPlainTextEdit>

class QWidgetTextControl;

namespace ktextobjectedit {

class QPlainTextDocumentLayout;

class QPlainTextEdit : public ::QPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(qreal lineSpacing READ lineSpacing WRITE setLineSpacing)
public:
    // The input-method query that the widget answers with true on its own.
    static constexpr int WidgetHandledQuery = 0x40000;

    explicit QPlainTextEdit(QWidget *parent = nullptr);
    explicit QPlainTextEdit(const QString &text, QWidget *parent = nullptr);
    ~QPlainTextEdit() override;

    qreal lineSpacing() const;
    void setLineSpacing(qreal spacing);

    virtual QString toPlainText() const;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    Q_INVOKABLE QVariant inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const;

public Q_SLOTS:
    virtual void cut();
    virtual void copy();
    virtual void undo();
    virtual void redo();
    virtual void clear();
    virtual void insertPlainText(const QString &text);

protected:
    // setTextCursor goes through it.
    void doSetTextCursor(const QTextCursor &cursor) override;
    // The layout of the current document, when it is the spaced one.
    QPlainTextDocumentLayout *spacedLayout() const;
    // Qt's text control of the widget (for the operations of the control
    // that the widget does not offer itself).
    ::QWidgetTextControl *textControl() const;
    // The content offset used to map viewport points into the document.
    QPointF documentOffset() const;

private:
    void installSpacedLayout();
};

} // namespace ktextobjectedit
