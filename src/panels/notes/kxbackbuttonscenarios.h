#pragma once
// The slide-range chip of the notes input (inline object type 4107): the
// range label with an arrow, drawn inside the instruction edit; its size
// follows the label.
#include "panels/widgets/kxyextextscenarios.h"

#include <QFont>
#include <QIcon>
#include <QPointer>
#include <QSizeF>

class KNotesEditWidget;

class KxBackButtonScenarios : public KxYexTextScenarios
{
    Q_OBJECT
public:
    static constexpr int kObjectType = 4107;

    explicit KxBackButtonScenarios(KNotesEditWidget *owner);

    QSizeF intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
                    const QTextFormat &format) override;
    // The chip's size for a label: 103 when wider than 65, else 38 + its width; 28 high.
    QSizeF sizeForLabel(const QString &label) const;

signals:
    void sigSizeChange(QSizeF size);

private:
    QPointer<KNotesEditWidget> m_owner;
    QFont m_font;
    QIcon m_arrowUp;
    QIcon m_arrowDown;
    QSizeF m_lastSize;
};
