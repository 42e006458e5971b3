#pragma once
// The host UI kit's rich-text editor: a frame around an inner QTextEdit that
// the kit styles. Mode 1 is the plain reading mode (no tool bar).
#include <QWidget>

class QTextDocument;
class QTextEdit;

class KLiteRichTextEditor : public QWidget
{
    Q_OBJECT
public:
    explicit KLiteRichTextEditor(QWidget *parent = nullptr, int mode = 0);
    ~KLiteRichTextEditor() override;

    int mode() const { return m_mode; }
    QTextEdit *textEdit() const { return m_edit; }
    QTextDocument *document() const;
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    void insertPlainText(const QString &text);
    void setPlainText(const QString &text);
    QString toPlainText() const;
    void clear();
    // The inner edit's cursor rectangle, in the editor's coordinates.
    QRect cursorRect() const;
    void moveCursorToEnd();

private:
    QTextEdit *m_edit;
    int m_mode;
};
