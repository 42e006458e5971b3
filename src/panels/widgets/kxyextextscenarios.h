#pragma once
// The scenario chip of the instruction input (inline object type 4106): the
// AI logo and, for a chosen instruction, its name in a gradient, on a pressed
// background while the chip's click animation runs. Other chip kinds of the
// same input derive from it and draw themselves.
#include <QFont>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QTextObjectInterface>

class KText2TextTextEdit;

class KxYexTextScenarios : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    // parent: the editor when not given.
    explicit KxYexTextScenarios(KText2TextTextEdit *editor, QObject *parent = nullptr);

    KText2TextTextEdit *editor() const { return m_editor.data(); }
    QFont font() const { return m_font; }
    QIcon logo() const { return m_logo; }

    // The name as the chip shows it: elided at the right to eleven widths of 中.
    QString elidedName(const QString &name) const;
    // Width of the chip's text part: 0 for no name, else the elided name's width plus 6.
    qreal textWidth(const QString &name) const;

    QSizeF intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
                    const QTextFormat &format) override;

private:
    QFont m_font;
    QPointer<KText2TextTextEdit> m_editor;
    qreal m_iconSize;
    qreal m_iconGap;
    qreal m_margin;
    qreal m_endSpace;
    qreal m_chipHeight;
    QIcon m_logo;
};
